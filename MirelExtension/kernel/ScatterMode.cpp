// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Scatter mode: the delay stage, then part of each bin's delayed magnitude is borrowed from the
// bin its per-channel permutation (`scatterMap`) names. A seeded xorshift32 generator reshuffles
// the map by local swaps at a rhythm set by the scatter speed; the speed also sets how many
// swaps, how far they reach and how much moved energy is heard. Render thread only.
#include "kernel/MirelExtensionDSPKernel.h"

#include <algorithm>
#include <array>
#include <utility>

namespace mirel {

namespace {
// How the scatter speed s (0 to 1) sets the shuffles: every `period` hops, with
// period = (1 - s) * 80 + 3, `count` = s * 1025 * 0.08 + 1 swaps of entries at most
// `reach` = s^2 * 60 + 2 bins apart; a share s * 0.65 of each bin's magnitude is borrowed.
constexpr float kPeriodSpanHops = 80.0f;
constexpr int kShortestPeriodHops = 3;
constexpr float kReachSpanBins = 60.0f;
constexpr int kShortestReachBins = 2;
constexpr float kSwapsPerBin = 0.08f;
constexpr int kFewestSwaps = 1;
constexpr float kLargestBorrowedShare = 0.65f;

// The tilt: bins from a third of the spectrum up receive less moved energy, falling linearly
// from 1 to 0.5 at the top: tilt = ((k - 341) / -683) * 0.5 + 1.
constexpr int kTiltStartBin = 342;
constexpr int kTiltOriginBin = kTiltStartBin - 1;
constexpr float kTiltSpanBins = float(kBinCount - kTiltStartBin);
constexpr float kTiltDepth = 0.5f;
static_assert(kTiltSpanBins == 683.0f);

constexpr auto kTilt = [] {
    std::array<float, kBinCount> tilt{};
    for (int k = 0; k < kBinCount; ++k) {
        tilt[k] = k < kTiltStartBin ? 1.0f
                                    : (static_cast<float>(k - kTiltOriginBin) / -kTiltSpanBins) * kTiltDepth + 1.0f;
    }
    return tilt;
}();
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
    // Phases stay with their own bin: the delay stage's are the output's.
    float* dMag = kernel.mScratchDelayMag.get();
    applyDelay(kernel, channel, mag, phase, dMag, outPhase);

    const float s = kernel.mScatterSpeed;
    const int32_t old = channel.scatterHopCounter;
    channel.scatterHopCounter = old + 1;
    const int period = static_cast<int>((1.0f - s) * kPeriodSpanHops) + kShortestPeriodHops;
    if (old >= period) {
        channel.scatterHopCounter = 0;
        const int reach = static_cast<int>(s * s * kReachSpanBins) + kShortestReachBins;
        const int count = static_cast<int>((s * float(kBinCount)) * kSwapsPerBin) + kFewestSwaps;
        kernel.shuffleScatterMap(channel.scatterMap.data(), kBinCount, count, reach);
    }

    const float amount = s * kLargestBorrowedShare;
    const float sensitivity = kernel.mSourceSensitivity;
    const bool classified = MirelExtensionDSPKernel::classifies(sensitivity);
    std::array<float, kBinCount> shares;
    if (classified) {
        const float* rating = channel.binClassification.data();
        for (int k = 0; k < kBinCount; ++k) shares[k] = amount * (1.0f - sensitivity * (1.0f - rating[k]));
    }
    kernel.mSpectrumRoutines->borrowMagnitudes(dMag, channel.scatterMap.data(), kTilt.data(),
                                               classified ? shares.data() : nullptr, amount, outMag);
}

} // namespace mirel
