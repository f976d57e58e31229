// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The frame engine measured as audio: transparency and latency through an unchanged spectrum,
// the analysis of known signals, frame timing, and what a non-finite input sample may touch.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <xmmintrin.h>

namespace mirel {
namespace {

using test::KernelHarness;

TEST(FrameEngine, UnitImpulseComesOutAtWetSample2047Only) {
    KernelHarness h;
    test::configureTransparent(h);
    h.allocate();
    std::vector<float> x(6000, 0.0f);
    x[0] = 1.0f;
    const auto y = h.runMono(x);
    for (size_t n = 0; n < y.size(); ++n) {
        const float expected = n == 2047 ? 1.0f : 0.0f;
        ASSERT_NEAR(y[n], expected, 1e-6f) << "sample " << n;
    }
}

TEST(FrameEngine, ReproducesAnyInput2047SamplesLateAtEveryBlockSize) {
    const auto x = test::noise(20000, 7);
    for (size_t block : {1u, 17u, 512u, 1024u}) {
        KernelHarness h;
        test::configureTransparent(h);
        h.set(ParameterAddress::inputGain, -6);
        h.allocate();
        const auto y = h.runMono(x, block);
        const float gain = std::pow(10.0f, -6.0f / 20.0f);
        float worst = 0.0f;
        for (size_t n = kWetDelaySamples + 2048; n < y.size(); ++n) {
            worst = std::max(worst, std::fabs(y[n] - gain * x[n - kWetDelaySamples]));
        }
        EXPECT_LT(worst, 2e-6f) << "block " << block;
    }
}

TEST(FrameEngine, ConstantInputComesBackFromSample2047WithBinZeroPhaseBySign) {
    for (float dc : {0.25f, -0.25f}) {
        KernelHarness h;
        test::configureTransparent(h);
        h.allocate();
        const auto y = h.runMono(std::vector<float>(8192, dc));
        for (size_t n = 2047 + 2048; n < y.size(); ++n) ASSERT_NEAR(y[n], dc, 1e-6f) << n;
        const auto analysis = test::KernelProbe::lastAnalysis(h.kernel);
        EXPECT_EQ(analysis.phase[0], dc > 0 ? 0.0f : kPi);
        EXPECT_NEAR(analysis.magnitude[0], std::fabs(dc) * 1024.0f, 1e-3f); // sum of the window
    }
}

TEST(FrameEngine, CosineAtBin256AnalysesToThreeBinsWithAStablePhase) {
    const float amplitude = 0.5f;
    KernelHarness h;
    test::configureTransparent(h);
    h.allocate();
    std::vector<float> x(2048 + 3 * 512);
    for (size_t n = 0; n < x.size(); ++n) x[n] = amplitude * float(std::cos(2.0 * M_PI * 256.0 * n / 2048.0));

    std::vector<float> phases;
    for (size_t start = 0; start < x.size(); start += 512) {
        h.runMono(std::vector<float>(x.begin() + start, x.begin() + start + 512));
        if (start + 512 < 2048) continue; // input ring not yet full
        const float* mag = test::KernelProbe::lastAnalysis(h.kernel).magnitude.data();
        EXPECT_NEAR(mag[256], 512.0f * amplitude, 1e-3f);
        EXPECT_NEAR(mag[255], 256.0f * amplitude, 1e-3f);
        EXPECT_NEAR(mag[257], 256.0f * amplitude, 1e-3f);
        for (int k = 0; k < kBinCount; ++k) {
            if (k < 255 || k > 257) {
                ASSERT_LT(mag[k], 1e-3f) << "bin " << k;
            }
        }
        phases.push_back(test::KernelProbe::lastAnalysis(h.kernel).phase[256]);
    }
    ASSERT_EQ(phases.size(), 4u);
    for (float p : phases) EXPECT_NEAR(p, phases[0], 1e-4f);
}

TEST(FrameEngine, FirstFrameFollowsThe512thSampleAfterAReset) {
    KernelHarness h;
    test::configureTransparent(h);
    h.allocate();
    h.runMono(std::vector<float>(511, 0.5f));
    EXPECT_EQ(test::KernelProbe::channel(h.kernel, 0)->rings.samplesSinceFrame(), 511);
    EXPECT_EQ(test::KernelProbe::lastAnalysis(h.kernel).magnitude[0], 0.0f) << "no frame after 511 samples";
    h.runMono(std::vector<float>(1, 0.5f));
    EXPECT_EQ(test::KernelProbe::channel(h.kernel, 0)->rings.samplesSinceFrame(), 0);
    EXPECT_GT(test::KernelProbe::lastAnalysis(h.kernel).magnitude[0], 0.0f) << "a frame after the 512th sample";

    // A reset (carried out by the next render call) starts the count again.
    h.runMono(std::vector<float>(100, 0.5f));
    h.kernel.reset();
    h.runMono(std::vector<float>(511, 0.5f));
    EXPECT_EQ(test::KernelProbe::channel(h.kernel, 0)->rings.samplesSinceFrame(), 511);
}

TEST(FrameEngine, SilenceGivesExactZerosInEveryMode) {
    for (float mode : {0.0f, 1.0f, 2.0f, 3.0f}) {
        KernelHarness h(2);
        h.set(ParameterAddress::mode, mode).set(ParameterAddress::sourceSensitivity, 50);
        h.allocate();
        const auto y = h.run({std::vector<float>(30000, 0.0f), std::vector<float>(30000, 0.0f)});
        for (const auto& channel : y) {
            for (float v : channel) ASSERT_EQ(v, 0.0f) << "mode " << mode;
        }
    }
}

TEST(FrameEngine, TheCallersFloatingPointModeIsTheSameAfterProcessing) {
    // Subnormals are flushed inside the render call only; the host's thread keeps its mode.
    const unsigned saved = _mm_getcsr();
    constexpr unsigned kFlushToZero = 0x8000u;
    constexpr unsigned kControlBits = ~0x3Fu; // the low six bits are sticky exception flags
    const auto control = [=]() { return _mm_getcsr() & kControlBits; };
    for (const unsigned mode : {saved & ~kFlushToZero, saved | kFlushToZero}) {
        _mm_setcsr(mode);
        KernelHarness h;
        h.set(ParameterAddress::feedback, 95).allocate();
        h.runMono(test::sine(3000, 440.0, 44100.0), 700);
        EXPECT_EQ(control(), mode & kControlBits);
    }
    _mm_setcsr(saved);
}

/// Samples that are no audio: not finite, or so large that their spectrum would overflow.
const float kHostileSamples[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 1e20f, -1e30f,
                                 std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};

TEST(FrameEngine, HostileInputIsSilenceForTheWetPathAndPassesTheDryTermLate) {
    constexpr size_t kAt = 1000;
    constexpr size_t kDryAt = kAt + kWetDelaySamples;
    constexpr float kLoudestNormalOutput = 10.0f;
    for (float mode : {0.0f, 1.0f, 2.0f}) {
        for (float value : kHostileSamples) {
            KernelHarness h;
            h.set(ParameterAddress::mode, mode).set(ParameterAddress::sourceSensitivity, 30);
            h.allocate();
            auto x = test::sine(44100, 440.0, 44100.0, 0.5f);
            x[kAt] = value;
            const auto y = h.runMono(x);
            // The dry half of the mix passes the sample as it is, as late as the wet path ...
            EXPECT_FALSE(std::fabs(y[kDryAt]) < kLoudestNormalOutput) << "mode " << mode << " value " << value;
            // ... while everything else stays finite and normal: nothing entered the history.
            for (size_t n = 0; n < y.size(); ++n) {
                if (n != kDryAt) {
                    ASSERT_LT(std::fabs(y[n]), kLoudestNormalOutput) << "mode " << mode << " value " << value
                                                                     << " sample " << n;
                }
            }
        }
    }
}

TEST(FrameEngine, HostileInputLeavesTheWetSignalAsIfTheSampleWereSilence) {
    constexpr size_t kAt = 5000;
    for (float value : kHostileSamples) {
        auto x = test::sine(20000, 1000.0, 44100.0, 0.5f);
        auto silenced = x;
        x[kAt] = value;
        silenced[kAt] = 0.0f;
        KernelHarness a, b;
        for (auto* h : {&a, &b}) h->set(ParameterAddress::dryWet, 100).set(ParameterAddress::feedback, 80).allocate();
        const auto ya = a.runMono(x);
        const auto yb = b.runMono(silenced);
        for (size_t n = 0; n < ya.size(); ++n) {
            // Where the dry term (times 0) carries the sample, a non-finite one makes NaN.
            if (n != kAt + kWetDelaySamples || std::isfinite(value)) {
                ASSERT_EQ(ya[n], yb[n]) << "value " << value << " sample " << n;
            }
        }
    }
}

} // namespace
} // namespace mirel
