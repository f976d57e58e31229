// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Onset classifier. A bin is an onset in a frame when it carries more than three times the
// average share (1/1025) of the frame's total positive magnitude change. Each frame its rating
// c becomes c * 0.85 (onset) or c * 0.85 + 0.15 (no onset), so it decays towards 0 under
// repeated onsets and climbs towards 1, the fixed point, otherwise. Render thread only; the
// ratings of channel 0 are published by the frame engine.
#include "MirelExtensionDSPKernel.h"

#include <algorithm>

namespace mirel {

namespace {
constexpr float kOnsetShare = 3.0f / kBinCount; // 0.0029268293
constexpr float kDecay = 0.85f;
constexpr float kSteadyTarget = 0.15f;

/// The positive part of the rise; a NaN difference counts as no rise.
inline float rise(float now, float before) {
    const float r = now - before;
    return r > 0.0f ? r : 0.0f;
}
} // namespace

void MirelExtensionDSPKernel::classifyBins(int channel, const float* mag) noexcept {
    ChannelState& ch = *mChannels[channel];
    float total = 0.0f;
    for (int k = 0; k < kBinCount; ++k) total += rise(mag[k], ch.prevMagnitude[k]);
    const float inverse = total > 1e-8f ? 1.0f / total : 0.0f;

    for (int k = 0; k < kBinCount; ++k) {
        const float share = inverse * rise(mag[k], ch.prevMagnitude[k]);
        const float target = share > kOnsetShare ? 0.0f : kSteadyTarget;
        ch.binClassification[k] = ch.binClassification[k] * kDecay + target;
    }
    std::copy_n(mag, kBinCount, ch.prevMagnitude.begin());
}

std::optional<std::vector<float>> MirelExtensionDSPKernel::takeClassificationSnapshot() {
    if (!mClassificationSnapshot.acquire()) return std::nullopt;
    const ClassificationSnapshot& ratings = mClassificationSnapshot.front();
    return std::vector<float>(ratings.begin(), ratings.end());
}

} // namespace mirel
