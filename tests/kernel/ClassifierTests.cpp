// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The onset classifier's ratings and the snapshot handed to the editor.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace mirel {
namespace {

struct ClassifierFixture {
    MirelExtensionDSPKernel kernel;
    ClassifierFixture() { kernel.allocate(1, 44100.0); }
    std::array<float, kBinCount>& ratings() { return test::KernelProbe::ratings(kernel, 0); }
    void frame(const std::array<float, kBinCount>& mag) { test::KernelProbe::classify(kernel, 0, mag.data()); }
};

TEST(Classifier, RepeatedOnsetsDecayByPointEightyFivePerFrameAndCalmFramesClimbBack) {
    ClassifierFixture f;
    std::array<float, kBinCount> mag{};
    for (int n = 1; n <= 10; ++n) {
        mag[50] = float(n); // only bin 50 rises: an onset every frame
        f.frame(mag);
        EXPECT_NEAR(f.ratings()[50], std::pow(0.85f, float(n)), 1e-5f) << n;
        EXPECT_NEAR(f.ratings()[51], 1.0f, 1e-5f);
    }
    EXPECT_NEAR(f.ratings()[50], 0.197f, 1e-3f);

    f.ratings().fill(0.0f);
    for (int n = 1; n <= 10; ++n) f.frame(mag); // nothing rises
    EXPECT_NEAR(f.ratings()[50], 1.0f - std::pow(0.85f, 10.0f), 1e-5f);
    EXPECT_NEAR(f.ratings()[50], 0.803f, 1e-3f);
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
        EXPECT_NEAR(f.ratings()[0], c.onset ? 0.85f : 1.0f, 1e-6f) << c.risingBins;
    }
}

/// The ratings after one frame of `mag` from all-1 ratings and silence before, by the definition:
/// the rises' total summed in bin order.
std::array<float, kBinCount> ratingsByDefinition(const std::array<float, kBinCount>& mag) {
    float total = 0.0f;
    for (float m : mag) total += m > 0.0f ? m : 0.0f;
    const float inverse = total > 1e-8f ? 1.0f / total : 0.0f;
    std::array<float, kBinCount> ratings;
    for (int k = 0; k < kBinCount; ++k) {
        const float share = inverse * (mag[k] > 0.0f ? mag[k] : 0.0f);
        ratings[k] = 0.85f + (share > 3.0f / kBinCount ? 0.0f : 0.15f);
    }
    return ratings;
}

std::array<float, kBinCount> randomMagnitudes(uint32_t seed, float scale) {
    std::array<float, kBinCount> mag;
    for (float& m : mag) {
        seed = seed * 1664525u + 1013904223u;
        const float unit = float(seed >> 8) / float(1u << 24);
        m = scale * unit * unit * unit; // mostly small, a few large: some onsets
    }
    return mag;
}

TEST(Classifier, DecisionsAreThoseOfTheBinOrderTotalEvenAtTheThreshold) {
    std::vector<std::array<float, kBinCount>> frames;
    for (uint32_t seed = 1; seed <= 8; ++seed) frames.push_back(randomMagnitudes(seed, 1.0f + 100.0f * float(seed)));
    // A bin moved to where its decision flips, and the floats either side of that.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        auto mag = randomMagnitudes(seed, 10.0f);
        const int bin = 100 * int(seed);
        float low = 0.0f, high = 10.0f; // not an onset at low, an onset at high
        for (int step = 0; step < 60; ++step) {
            mag[bin] = low + (high - low) / 2.0f;
            (ratingsByDefinition(mag)[bin] < 0.9f ? high : low) = mag[bin];
        }
        for (float m : {low, high, std::nextafter(high, INFINITY), std::nextafter(low, 0.0f)}) {
            mag[bin] = m;
            frames.push_back(mag);
        }
    }
    // Totals at the quiet one, and beyond the floats' range.
    std::array<float, kBinCount> quiet{};
    quiet[7] = 1e-8f;
    frames.push_back(quiet);
    quiet[8] = 1e-14f;
    frames.push_back(quiet);
    std::array<float, kBinCount> huge;
    huge.fill(1e36f);
    frames.push_back(huge);

    for (size_t n = 0; n < frames.size(); ++n) {
        ClassifierFixture f;
        f.frame(frames[n]);
        EXPECT_EQ(f.ratings(), ratingsByDefinition(frames[n])) << "frame " << n;
    }
}

TEST(Classifier, NaNDifferencesCountAsNoRise) {
    ClassifierFixture f;
    std::array<float, kBinCount> mag{};
    mag[3] = NAN;
    mag[4] = 1.0f;
    f.frame(mag);
    EXPECT_NEAR(f.ratings()[4], 0.85f, 1e-6f);
    EXPECT_NEAR(f.ratings()[5], 1.0f, 1e-6f);
}

TEST(Classifier, RunsOnlyAboveATenthOfAPercentAndPublishesChannelZero) {
    for (auto [percent, runs] : {std::pair{0.1f, false}, {0.2f, true}}) {
        test::KernelHarness h(2);
        h.set(ParameterAddress::sourceSensitivity, percent).allocate();
        // Channel 0 silent, channel 1 loud: the ratings that reach the snapshot are channel 0's.
        h.run({std::vector<float>(2048, 0.0f), test::sine(2048, 3000.0, 44100.0)});
        const auto& loud = test::KernelProbe::ratings(h.kernel, 1);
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
    const auto& ratings = test::KernelProbe::ratings(h.kernel, 0);
    EXPECT_TRUE(std::equal(latest->begin(), latest->end(), ratings.begin())) << "the last frame's ratings";
}

} // namespace
} // namespace mirel
