// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The swarm of glowing dots that flows along the delay curve and shows the selected mode:
// flowing and rippling in delay mode, standing and pulsing in freeze mode, flowing faster and
// drifting sideways in scatter mode. Decoration only; UI thread only.

#include "kernel/KernelConstants.h"

#include <array>
#include <cstdint>
#include <random>

namespace mirel {

struct Particle {
    float t = 0.0f;             ///< place along the curve, 0 at the lowest point, 1 at the highest
    float speed = 0.0f;         ///< curve parameter per second
    float size = 0.0f;          ///< radius of the core disc, points
    float alpha = 0.0f;         ///< opacity; freeze mode may drive it below 0 (drawn as nothing)
    float wobbleY = 0.0f;       ///< vertical displacement from the curve, points
    float scatterOffset = 0.0f; ///< horizontal displacement from the curve, points
    float phase = 0.0f;         ///< radians, shared by all of the particle's oscillations
};

class ParticleSystem {
public:
    static constexpr size_t kParticleCount = 120;
    using Particles = std::array<Particle, kParticleCount>;

    /// A swarm whose random values come from `seed` (tests fix it; the canvas draws one).
    explicit ParticleSystem(uint32_t seed);

    /// New random start values for one particle, at a random place along the curve.
    void respawn(Particle& particle);
    /// Advances every particle by one frame. `seconds` is the frame time of a monotonic clock;
    /// scatterSpeed is 0 to 1.
    void update(SpectralMode mode, double seconds, float scatterSpeed);

    const Particles& particles() const { return mParticles; }
    Particles& particles() { return mParticles; }
    double lastTime() const { return mLastTime; }

private:
    float uniform(float low, float high);

    std::mt19937 mRandom;
    Particles mParticles;
    double mLastTime = 0.0;
};

} // namespace mirel
