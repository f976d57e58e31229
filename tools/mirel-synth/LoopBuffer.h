// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace mirel::tools {

/// A stereo loop being mixed: whatever is added past its end continues at its start, so notes
/// that ring over the loop point fade out under the next pass and the loop joins seamlessly.
class LoopBuffer {
public:
    LoopBuffer(int64_t frameCount, double sampleRate)
        : mLeft(size_t(frameCount)), mRight(size_t(frameCount)), mSampleRate(sampleRate) {}

    int64_t frameCount() const noexcept { return int64_t(mLeft.size()); }
    double sampleRate() const noexcept { return mSampleRate; }

    /// Adds `sample` at `frame` (wrapped into the loop), spread by `pan` (0 left, 1 right) with
    /// constant power.
    void add(int64_t frame, double sample, double pan) noexcept {
        const auto at = size_t(((frame % frameCount()) + frameCount()) % frameCount());
        mLeft[at] += sample * std::cos(pan * M_PI / 2.0);
        mRight[at] += sample * std::sin(pan * M_PI / 2.0);
    }

    const std::vector<double>& left() const noexcept { return mLeft; }
    const std::vector<double>& right() const noexcept { return mRight; }

private:
    std::vector<double> mLeft, mRight;
    double mSampleRate;
};

} // namespace mirel::tools
