// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Scatter mode: the delay stage, then part of each bin's delayed magnitude is borrowed from the
// bin its per-channel permutation (`scatterMap`) names. A seeded xorshift32 generator reshuffles
// the map by local swaps at a rhythm set by the scatter speed; the speed also sets how many
// swaps, how far they reach and how much moved energy is heard. Render thread only.
#include "MirelExtensionDSPKernel.h"

#include <algorithm>
#include <utility>

namespace mirel {

namespace {
constexpr int kTiltStartBin = 342; // upper two thirds of the spectrum receive less moved energy
} // namespace

uint32_t MirelExtensionDSPKernel::nextRandom() noexcept {
    uint32_t x = mRNGState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    mRNGState = x;
    return x;
}

void MirelExtensionDSPKernel::shuffleScatterMap(int32_t* map, int n, int count, int reach) noexcept {
    const uint32_t span = 2u * static_cast<uint32_t>(reach) + 1u;
    for (int swap = 0; swap < count; ++swap) {
        const int i = static_cast<int>(nextRandom() % static_cast<uint32_t>(n));
        const int offset = static_cast<int>(nextRandom() % span);
        const int j = std::max(std::min(i - reach + offset, n - 1), 0);
        std::swap(map[i], map[j]);
    }
}

void applyScatter(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                  const float* phase, float* outMag, float* outPhase) noexcept {
    float* dMag = kernel.mScratchDelayMag.get();
    float* dPhase = kernel.mScratchDelayPhase.get();
    applyDelay(kernel, channel, mag, phase, dMag, dPhase);

    const float s = kernel.mScatterSpeed;
    const int32_t old = channel.scatterHopCounter;
    channel.scatterHopCounter = old + 1;
    const int period = static_cast<int>((1.0f - s) * 80.0f) + 3;
    if (old >= period) {
        channel.scatterHopCounter = 0;
        const int reach = static_cast<int>(s * s * 60.0f) + 2;
        const int count = static_cast<int>((s * float(kBinCount)) * 0.08f) + 1;
        kernel.shuffleScatterMap(channel.scatterMap.data(), kBinCount, count, reach);
    }

    const float amount = s * 0.65f;
    const float sensitivity = kernel.mSourceSensitivity;
    const bool classified = sensitivity > 0.001f;
    for (int k = 0; k < kBinCount; ++k) {
        const float tilt =
            k < kTiltStartBin ? 1.0f : (static_cast<float>(k - 341) / -683.0f) * 0.5f + 1.0f;
        float a = amount;
        if (classified) a = amount * (1.0f - sensitivity * (1.0f - channel.binClassification[k]));
        outMag[k] = dMag[k] * (1.0f - a) + tilt * (a * dMag[channel.scatterMap[k]]);
        outPhase[k] = dPhase[k]; // phases stay with their own bin
    }
}

} // namespace mirel
