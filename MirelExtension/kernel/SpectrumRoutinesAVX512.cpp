// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The per-bin routines for processors with AVX-512 (F, DQ, VL): this file alone is compiled
// with those flags (see CMakeLists.txt) and is called only after the processor has been asked.
// Its double-precision phase arithmetic takes one register per eight bins.
#include "kernel/SpectrumRoutinesImpl.h"

namespace mirel {

const SpectrumRoutines& avx512SpectrumRoutines() noexcept { return kSpectrumRoutines; }

} // namespace mirel
