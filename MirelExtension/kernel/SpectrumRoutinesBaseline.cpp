// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The per-bin routines for every x86-64 processor (SSE2), compiled with the project's flags.
#include "kernel/SpectrumRoutinesImpl.h"

namespace mirel {

const SpectrumRoutines& baselineSpectrumRoutines() noexcept { return kSpectrumRoutines; }

} // namespace mirel
