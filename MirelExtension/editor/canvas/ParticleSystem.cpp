// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirel {

namespace {
/// The first frame has no previous one to measure from; it counts as one 60 Hz frame.
constexpr double kFirstFrameSeconds = 0.016;
constexpr float kScatterLimitPoints = 80.0f;

/// The terms below that depend on the clock's absolute value (T) are computed in double
/// precision, so the ripples of delay and freeze mode move smoothly at any clock value.
void updateDelay(Particle& p, double dt, double time, ParticleSystem& system) {
    p.t += static_cast<float>(dt * p.speed);
    if (p.t > 1.0f) system.respawn(p);
    p.wobbleY = static_cast<float>(2.0 * std::sin(2.0 * time + 10.0 * p.t + p.phase));
    p.scatterOffset = 0.0f;
}

void updateFreeze(Particle& p, double time) {
    p.alpha = static_cast<float>(0.4 * std::sin(1.25 * time + 5.0 * p.t + p.phase) + 0.3);
    p.wobbleY = static_cast<float>(4.0 * std::sin(3.0 * p.t + time + p.phase));
    p.scatterOffset = 0.0f;
}

void updateScatter(Particle& p, double dt, double time, float scatterSpeed, ParticleSystem& system) {
    const double k = scatterSpeed * 1.35 + 0.05;
    const double m = std::max(0.01, k);
    p.t += static_cast<float>(dt * k * p.speed * 1.5);
    p.scatterOffset += static_cast<float>((k * dt * 40.0) * 0.8 * std::sin(time / (300.0 / m) + p.phase));
    p.wobbleY = static_cast<float>(3.0 * std::sin(8.0 * p.t + p.phase));
    if (p.t > 1.0f || std::abs(p.scatterOffset) > kScatterLimitPoints) system.respawn(p);
}
} // namespace

ParticleSystem::ParticleSystem(uint32_t seed) : mRandom(seed) {
    for (Particle& particle : mParticles) respawn(particle);
}

float ParticleSystem::uniform(float low, float high) {
    // Closed interval: the upper end is reachable.
    std::uniform_real_distribution<float> distribution(low, std::nextafter(high, std::numeric_limits<float>::max()));
    return std::min(distribution(mRandom), high);
}

void ParticleSystem::respawn(Particle& particle) {
    particle.t = uniform(0.0f, 1.0f);
    particle.speed = 0.3f * uniform(0.5f, 1.5f);
    particle.size = uniform(1.5f, 4.0f);
    particle.alpha = uniform(0.3f, 1.0f);
    particle.wobbleY = 0.0f;
    particle.scatterOffset = 0.0f;
    particle.phase = uniform(0.0f, 6.283185f);
}

void ParticleSystem::update(SpectralMode mode, double seconds, float scatterSpeed) {
    const double dt = mLastTime > 0.0 ? seconds - mLastTime : kFirstFrameSeconds;
    mLastTime = seconds;
    for (Particle& particle : mParticles) {
        switch (mode) {
        case SpectralMode::delay: updateDelay(particle, dt, seconds, *this); break;
        case SpectralMode::freeze: updateFreeze(particle, seconds); break;
        case SpectralMode::scatter: updateScatter(particle, dt, seconds, scatterSpeed, *this); break;
        }
    }
}

} // namespace mirel
