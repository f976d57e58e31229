// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Scatter mode: the delay stage, then part of each bin's delayed magnitude is borrowed from the
// bin its per-channel permutation (the scatter map) names. A seeded xorshift32 generator reshuffles
// the map by local swaps at a rhythm set by the scatter speed; the speed also sets how many
// swaps, how far they reach and how much moved energy is heard. Render thread only.
#include "kernel/ScatterMode.h"

#include <algorithm>
#include <array>
#include <numeric>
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

void ScatterMode::shuffle(Xorshift32& random, int32_t* map, int n, int count, int reach) noexcept {
    const uint32_t span = 2u * static_cast<uint32_t>(reach) + 1u;
    for (int swap = 0; swap < count; ++swap) {
        const int i = static_cast<int>(random.next() % static_cast<uint32_t>(n));
        const int offset = static_cast<int>(random.next() % span);
        const int j = std::max(std::min(i - reach + offset, n - 1), 0);
        std::swap(map[i], map[j]);
    }
}

void ScatterMode::restart() noexcept {
    mHopCounter = 0;
    std::iota(mMap.begin(), mMap.end(), 0);
}

void ScatterMode::process(const FrameContext& frame, float speed, Xorshift32& random, const float* delayedMag,
                          float* outMag) noexcept {
    const float s = speed;
    const int32_t old = mHopCounter;
    mHopCounter = old + 1;
    const int period = static_cast<int>((1.0f - s) * kPeriodSpanHops) + kShortestPeriodHops;
    if (old >= period) {
        mHopCounter = 0;
        const int reach = static_cast<int>(s * s * kReachSpanBins) + kShortestReachBins;
        const int count = static_cast<int>((s * float(kBinCount)) * kSwapsPerBin) + kFewestSwaps;
        shuffle(random, mMap.data(), kBinCount, count, reach);
    }

    const float amount = s * kLargestBorrowedShare;
    const float sensitivity = frame.sensitivity;
    std::array<float, kBinCount> shares;
    if (frame.classified) {
        const float* rating = frame.ratings;
        for (int k = 0; k < kBinCount; ++k) shares[k] = amount * (1.0f - sensitivity * (1.0f - rating[k]));
    }
    frame.routines.borrowMagnitudes(delayedMag, mMap.data(), kTilt.data(), frame.classified ? shares.data() : nullptr,
                                    amount, outMag);
}

} // namespace mirel
