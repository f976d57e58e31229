// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define MIREL_HAS_MXCSR 1
#endif

namespace mirel {

/// Flushes subnormal results and inputs to zero while it lives, and gives the thread its own
/// floating-point mode back when it goes: the host's code outside our render call keeps the
/// arithmetic it chose. A tail decaying in silence with strong feedback would otherwise spend
/// most of its time in slow subnormal arithmetic, at levels far below anything audible.
/// Render thread; costs two register moves.
class DenormalGuard {
public:
#ifdef MIREL_HAS_MXCSR
    DenormalGuard() noexcept : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(mSaved); }
#else
    DenormalGuard() noexcept = default;
#endif
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#ifdef MIREL_HAS_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000u;     // MXCSR bit 15
    static constexpr unsigned kDenormalsAreZero = 0x0040u; // MXCSR bit 6
    unsigned mSaved;
#endif
};

} // namespace mirel
