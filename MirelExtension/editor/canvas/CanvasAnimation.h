// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The state that carries over from one animation frame of the canvas to the next: the phase
// of the curve's breathing and the particle swarm.

#include "editor/canvas/ParticleSystem.h"
#include "editor/canvas/SpectralCanvasInputs.h"

#include <cstdint>

namespace mirel {

class CanvasAnimation {
public:
    explicit CanvasAnimation(uint32_t particleSeed) : mParticles(particleSeed) {}

    /// Advances the animation to the frame time `seconds`. The clock is the event loop's
    /// monotonic clock (`ui::EventLoop::now()`, the time the frame callback receives) in double
    /// precision, passed in so tests can step it; the first frame counts as 1/60 s.
    void advanceFrame(double seconds, const SpectralCanvasInputs& inputs);

    double lfoPhase() const { return mLfoPhase; }
    double lastTime() const { return mLastTime; }
    const ParticleSystem& particleSystem() const { return mParticles; }
    ParticleSystem& particleSystem() { return mParticles; }

private:
    double mLfoPhase = 0.0; ///< radians, never wrapped
    double mLastTime = 0.0;
    ParticleSystem mParticles;
};

} // namespace mirel
