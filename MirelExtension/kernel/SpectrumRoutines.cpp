// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "SpectrumRoutines.h"

namespace mirel {

VectorPath fastestVectorPath() noexcept {
#if defined(MIREL_HAS_AVX2_BUILD)
    if (__builtin_cpu_supports("avx2")) return VectorPath::avx2;
#endif
    return VectorPath::baseline;
}

const SpectrumRoutines& spectrumRoutines(VectorPath path) noexcept {
#if defined(MIREL_HAS_AVX2_BUILD)
    if (path == VectorPath::avx2 && fastestVectorPath() == VectorPath::avx2) return avx2SpectrumRoutines();
#endif
    (void)path;
    return baselineSpectrumRoutines();
}

} // namespace mirel
