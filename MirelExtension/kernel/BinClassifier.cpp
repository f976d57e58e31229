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
#include <array>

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
    // The rises first (a pass without branches), then their total in bin order: the order of
    // the additions is part of the result, and the threshold below compares with it.
    std::array<float, kBinCount> rises;
    for (int k = 0; k < kBinCount; ++k) rises[k] = rise(mag[k], ch.prevMagnitude[k]);
    float total = 0.0f;
    for (int k = 0; k < kBinCount; ++k) total += rises[k];
    const float inverse = total > 1e-8f ? 1.0f / total : 0.0f;

    for (int k = 0; k < kBinCount; ++k) {
        const float share = inverse * rises[k];
        // 0 for an onset, kSteadyTarget otherwise, without a branch: 1 x 0.15 is 0.15 exactly.
        const float target = static_cast<float>(!(share > kOnsetShare)) * kSteadyTarget;
        ch.binClassification[k] = ch.binClassification[k] * kDecay + target;
    }
    std::copy_n(mag, kBinCount, ch.prevMagnitude.begin());
}

std::optional<std::vector<float>> MirelExtensionDSPKernel::takeClassificationSnapshot() {
    const ClassificationSnapshot* ratings = takeNewClassificationSnapshot();
    if (ratings == nullptr) return std::nullopt;
    return std::vector<float>(ratings->begin(), ratings->end());
}

} // namespace mirel
