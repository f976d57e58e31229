// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The onset classifier's ratings and the snapshot handed to the editor.
#include "KernelHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace mirel {
namespace {

struct ClassifierFixture {
    MirelExtensionDSPKernel kernel;
    ClassifierFixture() { kernel.allocate(1, 44100.0); }
    ChannelState& channel() { return *kernel.channelState(0); }
    void frame(const std::array<float, kBinCount>& mag) { kernel.classifyBins(0, mag.data()); }
};

TEST(Classifier, RepeatedOnsetsDecayByPointEightyFivePerFrameAndCalmFramesClimbBack) {
    ClassifierFixture f;
    std::array<float, kBinCount> mag{};
    for (int n = 1; n <= 10; ++n) {
        mag[50] = float(n); // only bin 50 rises: an onset every frame
        f.frame(mag);
        EXPECT_NEAR(f.channel().binClassification[50], std::pow(0.85f, float(n)), 1e-5f) << n;
        EXPECT_NEAR(f.channel().binClassification[51], 1.0f, 1e-5f);
    }
    EXPECT_NEAR(f.channel().binClassification[50], 0.197f, 1e-3f);

    f.channel().binClassification.fill(0.0f);
    for (int n = 1; n <= 10; ++n) f.frame(mag); // nothing rises
    EXPECT_NEAR(f.channel().binClassification[50], 1.0f - std::pow(0.85f, 10.0f), 1e-5f);
    EXPECT_NEAR(f.channel().binClassification[50], 0.803f, 1e-3f);
}

TEST(Classifier, AnOnsetIsMoreThanThreeTimesTheAverageShareOfTheRise) {
    struct Case {
        int risingBins;
        bool onset;
    };
    const Case cases[] = {{kBinCount, false}, {400, false}, {341, true}, {10, true}};
    for (const Case& c : cases) {
        ClassifierFixture f;
        std::array<float, kBinCount> mag{};
        for (int k = 0; k < c.risingBins; ++k) mag[k] = 1.0f;
        f.frame(mag);
        EXPECT_NEAR(f.channel().binClassification[0], c.onset ? 0.85f : 1.0f, 1e-6f) << c.risingBins;
    }
}

TEST(Classifier, NaNDifferencesCountAsNoRise) {
    ClassifierFixture f;
    std::array<float, kBinCount> mag{};
    mag[3] = NAN;
    mag[4] = 1.0f;
    f.frame(mag);
    EXPECT_NEAR(f.channel().binClassification[4], 0.85f, 1e-6f);
    EXPECT_NEAR(f.channel().binClassification[5], 1.0f, 1e-6f);
}

TEST(Classifier, RunsOnlyAboveATenthOfAPercentAndPublishesChannelZero) {
    for (auto [percent, runs] : {std::pair{0.1f, false}, {0.2f, true}}) {
        test::KernelHarness h(2);
        h.set(ParameterAddress::sourceSensitivity, percent).allocate();
        // Channel 0 silent, channel 1 loud: the ratings that reach the snapshot are channel 0's.
        h.run({std::vector<float>(2048, 0.0f), test::sine(2048, 3000.0, 44100.0)});
        const auto& loud = h.kernel.channelState(1)->binClassification;
        const bool loudRated = std::any_of(loud.begin(), loud.end(), [](float c) { return c < 1.0f; });
        EXPECT_EQ(loudRated, runs) << percent;
        const auto snapshot = h.kernel.takeClassificationSnapshot();
        ASSERT_EQ(snapshot.has_value(), runs) << percent;
        if (runs) {
            ASSERT_EQ(snapshot->size(), size_t(kBinCount));
            for (float c : *snapshot) EXPECT_NEAR(c, 1.0f, 1e-6f);
        }
    }
}

TEST(Classifier, EachSnapshotIsHandedOutOnceAndTheNewestWins) {
    test::KernelHarness h;
    h.set(ParameterAddress::sourceSensitivity, 50).allocate();
    EXPECT_FALSE(h.kernel.takeClassificationSnapshot().has_value()) << "nothing before a frame";
    h.runMono(test::sine(512, 1000.0, 44100.0));
    EXPECT_TRUE(h.kernel.takeClassificationSnapshot().has_value());
    EXPECT_FALSE(h.kernel.takeClassificationSnapshot().has_value()) << "a second poll without a frame";

    h.runMono(test::sine(512 * 4, 1000.0, 44100.0));
    const auto latest = h.kernel.takeClassificationSnapshot();
    ASSERT_TRUE(latest.has_value());
    const auto& ratings = h.kernel.channelState(0)->binClassification;
    EXPECT_TRUE(std::equal(latest->begin(), latest->end(), ratings.begin())) << "the last frame's ratings";
}

} // namespace
} // namespace mirel
