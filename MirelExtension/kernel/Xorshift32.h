// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

namespace mirel {

/// The scatter mode's pseudo-random generator: xorshift32 with shifts 13, 17 and 5, from a fixed
/// seed, never reseeded. One generator serves every channel, in the order their frames come.
/// Render thread (or a caller that knows no render call is in progress).
class Xorshift32 {
public:
    static constexpr uint32_t kSeed = 0x12345678u;

    /// The next number; the state moves on with every draw.
    uint32_t next() noexcept {
        uint32_t x = mState;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        mState = x;
        return x;
    }
    /// The state: the last number drawn (the seed before the first draw).
    uint32_t state() const noexcept { return mState; }

private:
    uint32_t mState = kSeed;
};

} // namespace mirel
