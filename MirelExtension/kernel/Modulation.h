// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"
#include "kernel/LFOSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mirel {

/// The LFO that sweeps every bin's delay by the same number of hops: one sine shared by all
/// channels, advanced once per sample index and read once per frame.
///
/// State: the phase, in [0, 2 pi) while it runs.
/// Render thread only (and `reset` and `setPhase`, for a caller that knows no render call is in
/// progress).
class Modulation {
public:
    /// The rate the LFO runs at, in hertz: `rate`, or with `tempoSync` and a tempo above 0 beats
    /// per minute the tempo multiple nearest to it (a tie keeps the faster one).
    static float effectiveRate(float rate, bool tempoSync, double tempo) noexcept;
    /// The phase's step per sample at `rate` hertz.
    static float step(float rate, double sampleRate) noexcept { return (rate * kTwoPi) / static_cast<float>(sampleRate); }

    float phase() const noexcept { return mPhase; }
    /// Sets the phase as it is.
    void setPhase(float phase) noexcept { mPhase = phase; }
    void reset() noexcept { mPhase = 0.0f; }

    /// One sample's advance by `step`, kept in [0, 2 pi).
    void advanceByStep(float step) noexcept {
        float phase = mPhase + step;
        if (phase >= kTwoPi) phase -= kTwoPi;
        // One step of more than a cycle (a rate near the sample rate) or a phase that is not
        // finite (a rate or sample rate that is not) would leave the range for good: fold it back.
        if (!(phase >= 0.0f && phase < kTwoPi)) phase = folded(phase);
        mPhase = phase;
    }
    /// `steps` samples' advance by `step` each, with the very result of taking them one by one.
    void advance(float step, uint32_t steps) noexcept {
        for (uint32_t done = 0; done < steps;) {
            const uint32_t taken = takeLFOStepsWithinBinade(mPhase, step, steps - done);
            if (taken == 0) advanceByStep(step);
            done += std::max(taken, 1u);
        }
    }

    /// The sweep of every bin's delay at the phase now, in hops: up to 30 either way at `depth` 1.
    float sweepHops(float depth) const noexcept { return std::sin(mPhase) * depth * kSweepHops; }

private:
    static constexpr float kSweepHops = 30.0f;
    /// `phase` folded into [0, 2 pi); 0 when it is not finite.
    static float folded(float phase) noexcept;

    float mPhase = 0.0f;
};

} // namespace mirel
