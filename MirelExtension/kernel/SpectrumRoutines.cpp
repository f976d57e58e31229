// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "kernel/SpectrumRoutines.h"

namespace mirel {

namespace {
bool processorHas(VectorPath path) noexcept {
#if defined(MIREL_HAS_X86_BUILDS)
    __builtin_cpu_init(); // a static initialiser may ask before libgcc's own initialiser has run
    switch (path) {
    case VectorPath::baseline: return true;
    case VectorPath::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case VectorPath::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl");
    }
    return false;
#else
    return path == VectorPath::baseline;
#endif
}
} // namespace

VectorPath fastestVectorPath() noexcept {
    for (VectorPath path : {VectorPath::avx512, VectorPath::avx2}) {
        if (processorHas(path)) return path;
    }
    return VectorPath::baseline;
}

const SpectrumRoutines& spectrumRoutines(VectorPath path) noexcept {
    if (!processorHas(path)) return baselineSpectrumRoutines();
    switch (path) {
#if defined(MIREL_HAS_X86_BUILDS)
    case VectorPath::avx2: return avx2SpectrumRoutines();
    case VectorPath::avx512: return avx512SpectrumRoutines();
#endif
    default: return baselineSpectrumRoutines();
    }
}

} // namespace mirel
