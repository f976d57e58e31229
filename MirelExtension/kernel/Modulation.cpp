// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The LFO that sweeps every bin's delay by up to +-30 hops. Its rate is the free `lfoRate`, or
// with tempo sync the tempo multiple nearest to it; its phase is free-running and shared by
// all channels. Render thread only.
#include "kernel/MirelExtensionDSPKernel.h"

#include <algorithm>
#include <cmath>

namespace mirel {

namespace {
/// Cycles per beat, fastest first: a tie between two candidates keeps the faster one.
constexpr float kTempoMultipliers[] = {4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f};

/// `phase` folded into [0, 2 pi); 0 when it is not finite.
float wrappedPhase(float phase) noexcept {
    if (!std::isfinite(phase)) return 0.0f;
    const float folded = std::fmod(phase, kTwoPi);
    const float positive = folded < 0.0f ? folded + kTwoPi : folded;
    return positive < kTwoPi ? positive : 0.0f;
}
} // namespace

float MirelExtensionDSPKernel::effectiveLFORate() const noexcept {
    const float rate = mLFORate;
    const double tempo = mHostTempo;
    if (!mTempoSync || tempo <= 0.0) return rate;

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

void MirelExtensionDSPKernel::setHostTempo(double beatsPerMinute) noexcept {
    if (!std::isfinite(beatsPerMinute)) return;
    mHostTempo = std::clamp(beatsPerMinute, kHostTempoRange.lowest, kHostTempoRange.highest);
}

void MirelExtensionDSPKernel::advanceLFO(float rate) noexcept { advanceLFOByStep(lfoStep(rate)); }

float MirelExtensionDSPKernel::foldedLFOPhase(float phase) noexcept { return wrappedPhase(phase); }

} // namespace mirel
