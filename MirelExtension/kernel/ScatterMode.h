// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/FrameContext.h"
#include "kernel/KernelConstants.h"
#include "kernel/Xorshift32.h"

#include <array>
#include <cstdint>

namespace mirel::test {
struct KernelProbe;
}

namespace mirel {

/// Scatter mode's second stage in one channel: after the delay stage, each bin borrows part of
/// the delayed magnitude of the bin its permutation (the scatter map) names. The map is
/// reshuffled by local swaps at a rhythm set by the scatter speed, which also sets how many
/// swaps, how far they reach and how much moved energy is heard.
///
/// State: the map and the count of frames since its last shuffle. A restart brings back the
/// identity map and the count's start.
/// Render thread only (and `restart`, for a caller that knows no render call is in progress).
class ScatterMode {
public:
    ScatterMode() noexcept { restart(); }

    /// One frame: `delayedMag` the delay stage's magnitudes, `outMag` the scattered ones (1025
    /// bins each; phases stay with their own bin and are the delay stage's). `speed` is 0 to 1;
    /// shuffles draw from `random`.
    void process(const FrameContext& frame, float speed, Xorshift32& random, const float* delayedMag,
                 float* outMag) noexcept;
    /// The identity map, a full period until the next shuffle.
    void restart() noexcept;

    /// `count` random swaps in the `n` entries of `map`, each between entries at most `reach`
    /// apart (clamped into the map at its ends).
    static void shuffle(Xorshift32& random, int32_t* map, int n, int count, int reach) noexcept;

private:
    friend struct test::KernelProbe;

    /// Entry k: the bin whose delayed magnitude bin k borrows.
    std::array<int32_t, kBinCount> mMap{};
    int32_t mHopCounter = 0;
};

} // namespace mirel
