// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/CanvasAnimation.h"

#include <numbers>

namespace mirel {

namespace {
constexpr double kFirstFrameSeconds = 1.0 / 60.0;
/// The curve completes one breathing cycle in 5.5 LFO periods.
constexpr double kCurveCyclesPerLfoCycle = 2.0 / 11.0;
} // namespace

void CanvasAnimation::advanceFrame(double seconds, const SpectralCanvasInputs& inputs) {
    const double dt = mLastTime > 0.0 ? seconds - mLastTime : kFirstFrameSeconds;
    mLastTime = seconds;
    mLfoPhase += 2.0 * std::numbers::pi * inputs.lfoRate * dt * kCurveCyclesPerLfoCycle;
    mParticles.update(inputs.mode, seconds, inputs.scatterSpeed);
}

} // namespace mirel
