// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The per-bin routines for processors with AVX2 and FMA: this file alone is compiled with -mavx2
// and -mfma (see CMakeLists.txt) and is called only after the processor has been asked.
#include "kernel/SpectrumRoutinesImpl.h"

namespace mirel {

const SpectrumRoutines& avx2SpectrumRoutines() noexcept { return kSpectrumRoutines; }

} // namespace mirel
