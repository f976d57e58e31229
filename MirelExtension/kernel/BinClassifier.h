// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"

#include <array>

namespace mirel::test {
struct KernelProbe;
}

namespace mirel {

/// Sensitivities at or below this (a thousandth) leave the classifier off.
inline constexpr float kClassifierOnThreshold = 0.001f;
/// True when a source sensitivity (0 to 1) switches the classifier on.
constexpr bool classifies(float sensitivity) noexcept { return sensitivity > kClassifierOnThreshold; }

/// The onset classifier of one channel: rates every bin, frame by frame, between 1 (steady) and
/// 0 (onset after onset) from how much of the frame's rise in magnitude the bin carries.
///
/// State: the magnitudes of the last classified frame and the bins' ratings.
/// Render thread only (and `clear`, for a caller that knows no render call is in progress).
class BinClassifier {
public:
    /// Rates the bins of a frame whose analysed magnitudes are `mag` (1025).
    void classify(const float* mag) noexcept;
    /// The ratings after the last classified frame.
    const std::array<float, kBinCount>& ratings() const noexcept { return mRatings; }
    /// Every bin steady, the last frame silent.
    void clear() noexcept {
        mPreviousMagnitude.fill(0.0f);
        mRatings.fill(1.0f);
    }

private:
    friend struct test::KernelProbe;

    std::array<float, kBinCount> mPreviousMagnitude{};
    std::array<float, kBinCount> mRatings{};
};

} // namespace mirel
