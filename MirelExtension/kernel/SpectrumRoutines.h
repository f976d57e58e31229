// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/RealFFT.h"

namespace mirel {

/// The instruction sets the per-bin routines are built for. The shipped build runs on any x86-64
/// processor; the wider path is picked at run time where the processor has it.
enum class VectorPath { baseline, avx2, avx512 };

/// The frame engine's per-bin arithmetic, in one build per instruction set. The builds run the
/// same operations in the same order on every bin. The AVX2 and AVX-512 builds give bit-identical
/// results; the baseline's differ from theirs only where a phase, sine or cosine lies within a
/// double's rounding step of a float rounding boundary (a few values in a billion), by one unit
/// in the last place: the wider builds fuse the multiply-adds of those polynomials.
///
/// Precision: phases and their sines and cosines are evaluated in double precision and rounded
/// once to single precision, so they are correctly rounded or off by at most one unit in the last
/// place, like the maths library's. Magnitudes and everything else in single precision are the
/// same operations as a plain loop on every build (square root exact), so everything that
/// compares magnitudes (the classifier) sees the very same numbers.
struct SpectrumRoutines {
    /// Bins 0 ... 1023 of `spectrum` into magnitudes sqrt(re^2 + im^2) and phases
    /// atan2(im, re). Bin 1024 is the caller's (it is real, as is bin 0, whose result the
    /// caller replaces).
    void (*toPolar)(const RealFFT::Complex* spectrum, float* mag, float* phase) noexcept;
    /// Bins 0 ... 1023: spectrum[k] = (mag[k] cos(phase[k]), mag[k] sin(phase[k])). Bins 0 and
    /// 1024 are the caller's.
    void (*toRectangular)(const float* mag, const float* phase, RealFFT::Complex* spectrum) noexcept;
    /// All 1025 bins: accumulators[k] <- accumulators[k] + increments[k], then folded into
    /// [-pi, pi] by subtracting (or adding) the single-precision 2 pi one step at a time, each
    /// step rounded. The steps are not run one by one: runs of steps whose rounding is the same
    /// are taken at once, which gives the very same result.
    void (*advanceWrappedPhases)(float* accumulators, const float* increments) noexcept;
    /// All 1025 bins of one frame's delay-line read. `magnitudes` and `phases` hold 256 rows of
    /// 1025 bins (frame-major), the current frame's row at `writeSlot`. Bin k's delay in hops is
    /// d = binDelayHops[k] x delayScale[k] + lfoHops (no product when `delayScale` is null),
    /// limited to 0 ... 255 (NaN to 0); with i its integer part and f = d - i, bin k reads row
    /// r = writeSlot - i and the row before it (modulo 256):
    /// outMag[k] = mag[r][k] (1 - f) + mag[r - 1][k] f, outPhase[k] = phase[r][k].
    void (*readDelayLines)(const float* magnitudes, const float* phases, int32_t writeSlot,
                           const float* binDelayHops, const float* delayScale, float lfoHops,
                           float* outMag, float* outPhase) noexcept;
    /// All 1025 bins of scatter's borrowing: out[k] = delayed[k] (1 - a) + tilt[k] (a delayed[map[k]]),
    /// with a = shares[k], or `share` for every bin when `shares` is null.
    void (*borrowMagnitudes)(const float* delayed, const int32_t* map, const float* tilt, const float* shares,
                             float share, float* out) noexcept;
    /// out[n] = samples[n] x window[n] for n < count: the analysis window, over one piece of the
    /// input ring.
    void (*applyWindow)(const float* samples, const float* window, float* out, int32_t count) noexcept;
    /// accumulator[n] <- accumulator[n] + ((samples[n] x scale) x window[n]) x gain for n < count:
    /// the synthesis window and the overlap-add, over one piece of the output ring.
    void (*addWindowed)(float* accumulator, const float* samples, const float* window, float scale, float gain,
                        int32_t count) noexcept;
};

/// The widest path this processor runs.
VectorPath fastestVectorPath() noexcept;
/// The routines of `path`; a path the build or the processor lacks gives the baseline's.
const SpectrumRoutines& spectrumRoutines(VectorPath path) noexcept;

/// The two builds, each in its own translation unit compiled for its instruction set.
const SpectrumRoutines& baselineSpectrumRoutines() noexcept;
const SpectrumRoutines& avx2SpectrumRoutines() noexcept;
const SpectrumRoutines& avx512SpectrumRoutines() noexcept;

} // namespace mirel
