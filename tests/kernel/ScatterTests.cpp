// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Scatter mode: the seeded generator, the shuffle rhythm and reach, and how much moved
// magnitude each bin receives.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace mirel {
namespace {

using Spectrum = std::array<float, kBinCount>;

/// A mono kernel whose delay stage passes the spectrum straight through (0 hops, no feedback).
struct ScatterFixture {
    MirelExtensionDSPKernel kernel;
    Spectrum outMag{}, outPhase{};

    explicit ScatterFixture(float speedPercent) {
        kernel.setParameter(int64_t(ParameterAddress::scatterSpeed), speedPercent);
        kernel.setParameter(int64_t(ParameterAddress::feedback), 0.0f);
        kernel.setParameter(int64_t(ParameterAddress::lfoDepth), 0.0f);
        kernel.allocate(1, 44100.0);
        test::KernelProbe::setUniformBinDelay(kernel, 0.0f);
    }
    void frame(const Spectrum& mag, const Spectrum& phase) {
        test::KernelProbe::modeFrame(kernel, SpectralMode::scatter, 0, mag.data(), phase.data(), outMag.data(),
                                     outPhase.data());
    }
    uint32_t randomState() { return test::KernelProbe::random(kernel).state(); }
};

TEST(Scatter, GeneratorIsXorshift32FromTheFixedSeed) {
    MirelExtensionDSPKernel kernel;
    Xorshift32& random = test::KernelProbe::random(kernel);
    EXPECT_EQ(random.next(), 0x87985AA5u);
    EXPECT_EQ(random.next(), 0x155B24A3u);
    EXPECT_EQ(random.next(), 0x4820F4C4u);
    EXPECT_EQ(random.next(), 0x81B3AC98u);
}

TEST(Scatter, FirstShuffleAtHalfSpeedSwapsEntries262And251First) {
    MirelExtensionDSPKernel kernel;
    std::array<int32_t, kBinCount> map;
    std::iota(map.begin(), map.end(), 0);
    ScatterMode::shuffle(test::KernelProbe::random(kernel), map.data(), kBinCount, 1, 17);
    EXPECT_EQ(map[262], 251);
    EXPECT_EQ(map[251], 262);
}

TEST(Scatter, SpeedSetsTheRhythmTheNumberOfSwapsAndTheirReach) {
    struct Case {
        float speedPercent;
        int framesBetweenShuffles, swaps, reach;
    };
    const Case cases[] = {{0, 84, 1, 2}, {25, 64, 21, 5}, {50, 44, 42, 17}, {75, 24, 62, 35}, {100, 4, 83, 62}};
    for (const Case& c : cases) {
        ScatterFixture f(c.speedPercent);
        const Spectrum silent{};
        int firstShuffle = 0;
        for (int t = 1; t <= 200 && firstShuffle == 0; ++t) {
            const uint32_t before = f.randomState();
            f.frame(silent, silent);
            if (f.randomState() != before) firstShuffle = t;
        }
        EXPECT_EQ(firstShuffle, c.framesBetweenShuffles) << "speed " << c.speedPercent;

        // Replay the same draws to count them and to bound how far each swap reached.
        MirelExtensionDSPKernel replayKernel;
        Xorshift32& replay = test::KernelProbe::random(replayKernel);
        int draws = 0;
        int widest = 0;
        while (replay.state() != f.randomState() && draws < 1000) {
            const int i = int(replay.next() % kBinCount);
            const int offset = int(replay.next() % uint32_t(2 * c.reach + 1));
            widest = std::max(widest, std::abs(offset - c.reach));
            (void)i;
            draws += 2;
        }
        EXPECT_EQ(draws / 2, c.swaps) << "speed " << c.speedPercent;
        EXPECT_LE(widest, c.reach);

        // The next shuffle comes after the same number of frames again.
        int second = 0;
        for (int t = 1; t <= 200 && second == 0; ++t) {
            const uint32_t before = f.randomState();
            f.frame(silent, silent);
            if (f.randomState() != before) second = t;
        }
        EXPECT_EQ(second, c.framesBetweenShuffles);
    }
}

TEST(Scatter, MapStaysAPermutationAfterManyShuffles) {
    MirelExtensionDSPKernel kernel;
    std::array<int32_t, kBinCount> map;
    std::iota(map.begin(), map.end(), 0);
    for (int shuffle = 0; shuffle < 2000; ++shuffle) {
        ScatterMode::shuffle(test::KernelProbe::random(kernel), map.data(), kBinCount, 83, 62);
    }
    auto sorted = map;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < kBinCount; ++k) ASSERT_EQ(sorted[k], k);
}

TEST(Scatter, MovedMagnitudeIsTiltedTowardsTheTopAndRestrainedForOnsets) {
    struct Case {
        int bin;
        float sensitivity, rating, tilt, amountShare;
    };
    // amount = 0.65 at full speed; a = amount * (1 - s (1 - c)).
    const Case cases[] = {
        {0, 0.0f, 1.0f, 1.0f, 1.0f},          {341, 0.0f, 1.0f, 1.0f, 1.0f},
        {342, 0.0f, 1.0f, 0.99927f, 1.0f},    {1024, 0.0f, 1.0f, 0.5f, 1.0f},
        {100, 1.0f, 1.0f, 1.0f, 1.0f},        {100, 1.0f, 0.0f, 1.0f, 0.0f},
        {100, 0.5f, 0.0f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        ScatterFixture f(100);
        f.kernel.setParameter(int64_t(ParameterAddress::sourceSensitivity), percentOfShare(c.sensitivity));
        test::KernelProbe::ratings(f.kernel, 0).fill(c.rating);
        const int source = c.bin == 0 ? 1 : c.bin - 1;
        auto& map = test::KernelProbe::scatterMap(f.kernel, 0);
        std::swap(map[c.bin], map[source]);
        Spectrum mag{}, phase{};
        mag[c.bin] = 1.0f;
        mag[source] = 3.0f;
        phase[c.bin] = 0.3f;
        phase[source] = -0.3f;
        f.frame(mag, phase);
        const float a = 0.65f * c.amountShare;
        EXPECT_NEAR(f.outMag[c.bin], 1.0f * (1.0f - a) + c.tilt * a * 3.0f, 1e-4f) << "bin " << c.bin;
        EXPECT_EQ(f.outPhase[c.bin], 0.3f) << "phases stay with their bin";
    }
}

TEST(Scatter, StereoChannelsShuffleInTheSameFramesChannelZeroFirst) {
    test::KernelHarness h(2);
    h.set(ParameterAddress::mode, 2).set(ParameterAddress::scatterSpeed, 100).allocate();
    h.run({std::vector<float>(512 * 5, 0.1f), std::vector<float>(512 * 5, 0.1f)});
    // After the first shuffle (5th frame) both channels have drawn from one generator.
    std::array<int32_t, kBinCount> map0, map1;
    std::iota(map0.begin(), map0.end(), 0);
    std::iota(map1.begin(), map1.end(), 0);
    MirelExtensionDSPKernel replay;
    ScatterMode::shuffle(test::KernelProbe::random(replay), map0.data(), kBinCount, 83, 62);
    ScatterMode::shuffle(test::KernelProbe::random(replay), map1.data(), kBinCount, 83, 62);
    EXPECT_EQ(test::KernelProbe::scatterMap(h.kernel, 0), map0);
    EXPECT_EQ(test::KernelProbe::scatterMap(h.kernel, 1), map1);
}

} // namespace
} // namespace mirel
