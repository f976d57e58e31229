// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The LFO that sweeps every bin's delay by up to +-30 hops. Its rate is the free `lfoRate`, or
// with tempo sync the tempo multiple nearest to it; its phase is free-running and shared by
// all channels. Render thread only.
#include "kernel/Modulation.h"

#include <cmath>

namespace mirel {

namespace {
/// Cycles per beat, fastest first: a tie between two candidates keeps the faster one.
constexpr float kTempoMultipliers[] = {4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f};
} // namespace

float Modulation::effectiveRate(float rate, bool tempoSync, double tempo) noexcept {
    if (!tempoSync || tempo <= 0.0) return rate;

    const float beatsPerSecond = static_cast<float>(tempo / 60.0);
    float best = 1e9f;
    float pick = beatsPerSecond;
    for (const float multiplier : kTempoMultipliers) {
        const float candidate = multiplier * beatsPerSecond;
        const float distance = std::fabs(candidate - rate);
        if (distance < best) {
            best = distance;
            pick = candidate;
        }
    }
    return pick;
}

float Modulation::folded(float phase) noexcept {
    if (!std::isfinite(phase)) return 0.0f;
    const float wrapped = std::fmod(phase, kTwoPi);
    const float positive = wrapped < 0.0f ? wrapped + kTwoPi : wrapped;
    return positive < kTwoPi ? positive : 0.0f;
}

} // namespace mirel
