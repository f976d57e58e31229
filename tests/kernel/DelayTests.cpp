// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The per-bin delay lines, driven frame by frame with chosen spectra.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

#include <array>

namespace mirel {
namespace {

using Spectrum = std::array<float, kBinCount>;

/// A mono kernel with every bin delayed by `hops`, no feedback, no LFO, no classifier.
struct DelayFixture {
    MirelExtensionDSPKernel kernel;
    Spectrum outMag{}, outPhase{};

    explicit DelayFixture(float hops, float feedbackPercent = 0.0f) {
        kernel.setParameter(int64_t(ParameterAddress::feedback), feedbackPercent);
        kernel.setParameter(int64_t(ParameterAddress::lfoDepth), 0.0f);
        kernel.allocate(1, 44100.0);
        test::KernelProbe::setUniformBinDelay(kernel, hops);
    }
    Spectrum& ratings() { return test::KernelProbe::ratings(kernel, 0); }

    /// One frame in which bin `bin` carries `mag` with phase `phase`; the engine's feedback store
    /// of the output follows, as in the frame engine.
    void frame(int bin, float mag, float phase = 0.0f) {
        Spectrum inMag{}, inPhase{};
        inMag[bin] = mag;
        inPhase[bin] = phase;
        test::KernelProbe::modeFrame(kernel, SpectralMode::delay, 0, inMag.data(), inPhase.data(), outMag.data(),
                                     outPhase.data());
        test::KernelProbe::channel(kernel, 0)->feedbackMag = outMag;
    }
};

TEST(Delay, IntegerDelayWithoutFeedbackReturnsTheMagnitudeOnceAfterExactlyThatManyFrames) {
    DelayFixture f(10.0f);
    f.frame(40, 1.0f, 0.7f);
    for (int t = 1; t <= 30; ++t) {
        f.frame(40, 0.0f);
        EXPECT_EQ(f.outMag[40], t == 10 ? 1.0f : 0.0f) << "frame " << t;
        if (t == 10) {
            EXPECT_EQ(f.outPhase[40], 0.7f);
        }
    }
}

TEST(Delay, FractionalDelayInterpolatesMagnitudesButNotPhases) {
    DelayFixture f(10.25f);
    f.frame(7, 4.0f, 0.1f); // written 11 frames before the read
    f.frame(7, 8.0f, 0.2f); // written 10 frames before the read
    for (int t = 0; t < 9; ++t) f.frame(7, 0.0f);
    f.frame(7, 0.0f);
    EXPECT_FLOAT_EQ(f.outMag[7], 0.75f * 8.0f + 0.25f * 4.0f);
    EXPECT_EQ(f.outPhase[7], 0.2f);
}

TEST(Delay, ZeroDelayWithFeedbackConvergesToInputOverOneMinusFeedback) {
    DelayFixture f(0.0f, 60.0f);
    for (int t = 0; t < 200; ++t) f.frame(3, 1.0f, 0.5f);
    EXPECT_NEAR(f.outMag[3], 1.0f / (1.0f - 0.6f), 1e-4f);
    EXPECT_EQ(f.outPhase[3], 0.5f);
}

TEST(Delay, EchoesRepeatEveryDelayPlusOneFramesScaledByTheFeedback) {
    DelayFixture f(4.0f, 50.0f);
    f.frame(100, 1.0f);
    std::vector<float> out;
    for (int t = 1; t <= 16; ++t) {
        f.frame(100, 0.0f);
        out.push_back(f.outMag[100]);
    }
    // Read at frames 4, 9, 14 (every d + 1 = 5 frames), halving each time.
    for (int t = 1; t <= 16; ++t) {
        const float expected = t == 4 ? 1.0f : t == 9 ? 0.5f : t == 14 ? 0.25f : 0.0f;
        EXPECT_FLOAT_EQ(out[t - 1], expected) << "frame " << t;
    }
}

TEST(Delay, FullFeedbackGrowsWithoutLimit) {
    DelayFixture f(2.0f, 100.0f);
    float last = 0.0f;
    for (int t = 0; t < 60; ++t) f.frame(9, 1.0f);
    last = f.outMag[9];
    for (int t = 0; t < 60; ++t) f.frame(9, 1.0f);
    EXPECT_NEAR(f.outMag[9] - last, 60.0f / 3.0f, 1e-3f); // grows by the input every d + 1 frames
}

TEST(Delay, LFOAndClassifierShiftTheReadPositionWithinTheLine) {
    struct Case {
        const char* what;
        float curveHops, lfoDepthPercent, lfoPhase, sensitivityPercent, rating;
        int expectedFramesBack;
    };
    const Case cases[] = {
        {"LFO peak clamps to 255", 240.0f, 100.0f, kPi / 2, 0.0f, 1.0f, 255},
        {"LFO trough clamps to 0", 10.0f, 100.0f, -kPi / 2, 0.0f, 1.0f, 0},
        {"onset bin keeps a tenth of its delay", 100.0f, 0.0f, 0.0f, 100.0f, 0.0f, 10},
        {"steady bin keeps all of it", 100.0f, 0.0f, 0.0f, 100.0f, 1.0f, 100},
    };
    for (const Case& c : cases) {
        DelayFixture f(c.curveHops);
        f.kernel.setParameter(int64_t(ParameterAddress::lfoDepth), c.lfoDepthPercent);
        f.kernel.setParameter(int64_t(ParameterAddress::sourceSensitivity), c.sensitivityPercent);
        test::KernelProbe::lfo(f.kernel).setPhase(c.lfoPhase);
        f.ratings().fill(c.rating);
        f.frame(5, 1.0f);
        int seenAt = -1;
        for (int t = 0; t <= 255 && seenAt < 0; ++t) {
            if (t > 0) f.frame(5, 0.0f);
            if (f.outMag[5] > 0.5f) seenAt = t;
        }
        EXPECT_EQ(seenAt, c.expectedFramesBack) << c.what;
    }
}

TEST(Delay, OnsetBinsAreFedBackAtAFifthOfTheFeedback) {
    DelayFixture f(0.0f, 50.0f);
    f.kernel.setParameter(int64_t(ParameterAddress::sourceSensitivity), 100.0f);
    f.ratings().fill(0.0f);
    f.frame(2, 1.0f);
    f.frame(2, 0.0f);
    EXPECT_FLOAT_EQ(f.outMag[2], 0.5f * 0.2f);
}

} // namespace
} // namespace mirel
