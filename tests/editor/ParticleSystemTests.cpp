// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The particle swarm: start values, and how each mode moves the particles from frame to frame.
// A fixed seed and fixed frame times make every run the same.
#include "editor/canvas/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirel {
namespace {

constexpr uint32_t kSeed = 1234;
constexpr double kStart = 1000.0; // a monotonic clock some time after boot
constexpr double kFrame = 1.0 / 60.0;

void expectFreshStartValues(const Particle& p) {
    EXPECT_GE(p.t, 0.0f);
    EXPECT_LE(p.t, 1.0f);
    EXPECT_GE(p.speed, 0.15f);
    EXPECT_LE(p.speed, 0.45f);
    EXPECT_GE(p.size, 1.5f);
    EXPECT_LE(p.size, 4.0f);
    EXPECT_GE(p.alpha, 0.3f);
    EXPECT_LE(p.alpha, 1.0f);
    EXPECT_GE(p.phase, 0.0f);
    EXPECT_LE(p.phase, 6.283185f);
    EXPECT_EQ(p.wobbleY, 0.0f);
    EXPECT_EQ(p.scatterOffset, 0.0f);
}

bool sameParticle(const Particle& a, const Particle& b) {
    return a.t == b.t && a.speed == b.speed && a.size == b.size && a.alpha == b.alpha && a.phase == b.phase;
}

TEST(ParticleSystemTest, StartsWith120FreshParticlesFromItsSeed) {
    const ParticleSystem swarm(kSeed);
    ASSERT_EQ(swarm.particles().size(), 120u);
    for (const Particle& p : swarm.particles()) expectFreshStartValues(p);
    EXPECT_EQ(swarm.lastTime(), 0.0);

    const ParticleSystem same(kSeed);
    const ParticleSystem other(kSeed + 1);
    EXPECT_TRUE(sameParticle(swarm.particles()[57], same.particles()[57]));
    EXPECT_FALSE(sameParticle(swarm.particles()[57], other.particles()[57]));
    // The values are spread over their ranges, not stuck at one end.
    float lowest = 1.0f, highest = 0.0f;
    for (const Particle& p : swarm.particles()) lowest = std::min(lowest, p.t), highest = std::max(highest, p.t);
    EXPECT_LT(lowest, 0.1f);
    EXPECT_GT(highest, 0.9f);
}

TEST(ParticleSystemTest, DelayModeFlowsAndRebornsPastTheEnd) {
    ParticleSystem swarm(kSeed);
    Particle& p = swarm.particles()[0];
    p.t = 0.2f;
    p.speed = 0.3f;
    const Particle before = p;
    int frame = 0;
    double time = kStart;
    float previousT = p.t;
    swarm.update(SpectralMode::delay, time, 0.0f);
    EXPECT_NEAR(p.t, 0.2f + 0.016f * 0.3f, 1e-6) << "the first update counts as 0.016 s";
    EXPECT_NEAR(p.wobbleY, 2.0 * std::sin(2.0 * time + 10.0 * p.t + p.phase), 1e-5);
    while (p.t >= previousT && frame < 1000) {
        previousT = p.t;
        time = kStart + ++frame * kFrame;
        swarm.update(SpectralMode::delay, time, 0.0f);
    }
    // 0.8 of the curve at 0.3 per second: reborn about 2.67 s later.
    EXPECT_NEAR(time - kStart, 0.8 / 0.3 - 0.016, 2.0 * kFrame);
    expectFreshStartValues(Particle{p.t, p.speed, p.size, p.alpha, 0.0f, 0.0f, p.phase});
    EXPECT_FALSE(sameParticle(p, before));
}

TEST(ParticleSystemTest, FreezeModeHoldsPlacesAndSetsBrightnessAndHeightFromTheClock) {
    ParticleSystem swarm(kSeed);
    swarm.update(SpectralMode::scatter, kStart, 1.0f);
    const ParticleSystem::Particles before = swarm.particles();
    for (const double time : {kStart + 0.5, kStart + 0.75, kStart + 30.0}) {
        swarm.update(SpectralMode::freeze, time, 1.0f);
        for (size_t i = 0; i < before.size(); ++i) {
            const Particle& p = swarm.particles()[i];
            ASSERT_EQ(p.t, before[i].t);
            ASSERT_EQ(p.speed, before[i].speed);
            ASSERT_EQ(p.scatterOffset, 0.0f) << "leaving scatter snaps the particles back onto the curve";
            ASSERT_NEAR(p.alpha, 0.4 * std::sin(1.25 * time + 5.0 * p.t + p.phase) + 0.3, 1e-5);
            ASSERT_NEAR(p.wobbleY, 4.0 * std::sin(3.0 * p.t + time + p.phase), 1e-5);
        }
    }
    // Brightness follows a clock of double precision: a sixtieth of a second later it has moved.
    const float alpha = swarm.particles()[0].alpha;
    swarm.update(SpectralMode::freeze, kStart + 30.0 + kFrame, 1.0f);
    EXPECT_NE(swarm.particles()[0].alpha, alpha);
}

TEST(ParticleSystemTest, ScatterModeSpeedAndDriftFollowTheScatterSpeed) {
    struct Case {
        float scatterSpeed;
        double flowFactor; // of the particle's own speed
        double k;
    };
    for (const Case c : {Case{0.0f, 0.075, 0.05}, Case{0.5f, 1.0875, 0.725}, Case{1.0f, 2.1, 1.4}}) {
        ParticleSystem swarm(kSeed);
        swarm.update(SpectralMode::scatter, kStart, c.scatterSpeed);
        Particle& p = swarm.particles()[3];
        p.t = 0.1f;
        p.scatterOffset = 0.0f;
        const double time = kStart + 0.1;
        swarm.update(SpectralMode::scatter, time, c.scatterSpeed);
        EXPECT_NEAR(p.t, 0.1 + 0.1 * c.flowFactor * p.speed, 1e-6) << c.scatterSpeed;
        const double drift = c.k * 0.1 * 40.0 * 0.8 * std::sin(time / (300.0 / c.k) + p.phase);
        EXPECT_NEAR(p.scatterOffset, drift, 1e-4) << c.scatterSpeed;
        EXPECT_NEAR(p.wobbleY, 3.0 * std::sin(8.0 * p.t + p.phase), 1e-5) << c.scatterSpeed;
    }
}

TEST(ParticleSystemTest, ScatterRebornsParticlesFarOffTheCurveAndDelaySnapsThemBack) {
    ParticleSystem swarm(kSeed);
    swarm.update(SpectralMode::scatter, kStart, 1.0f);
    Particle& far = swarm.particles()[5];
    far.scatterOffset = 95.0f; // beyond 80 points however this frame drifts
    far.t = 0.5f;
    swarm.particles()[6].scatterOffset = 20.0f;
    swarm.particles()[6].t = 0.1f;
    swarm.update(SpectralMode::scatter, kStart + kFrame, 1.0f);
    EXPECT_EQ(far.scatterOffset, 0.0f);
    EXPECT_EQ(far.wobbleY, 0.0f);
    EXPECT_NE(swarm.particles()[6].scatterOffset, 0.0f);

    swarm.update(SpectralMode::delay, kStart + 2.0 * kFrame, 1.0f);
    for (const Particle& p : swarm.particles()) ASSERT_EQ(p.scatterOffset, 0.0f);
}

} // namespace
} // namespace mirel
