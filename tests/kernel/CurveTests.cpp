// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve hand-off and the per-bin delay map made from it.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

using test::KernelHarness;

std::vector<float> binDelays(const MirelExtensionDSPKernel& kernel) {
    return {test::KernelProbe::binDelayHops(kernel).begin(), test::KernelProbe::binDelayHops(kernel).end()};
}

TEST(Curve, DefaultCurveGivesTheReferenceDelaysAt44100) {
    MirelExtensionDSPKernel kernel;
    kernel.allocate(2, 44100.0);
    const std::pair<int, float> expected[] = {
        {0, 17.2266f}, {5, 45.3475f}, {10, 51.7797f}, {100, 52.0661f}, {500, 35.5769f}, {1024, 8.6133f},
    };
    for (auto [bin, hops] : expected) EXPECT_NEAR(test::KernelProbe::binDelayHops(kernel)[bin], hops, 2e-4f) << "bin " << bin;
    EXPECT_EQ(kernel.currentCurve().size(), 5u);
}

TEST(Curve, EvaluatesThroughItsPointsAndHoldsTheEnds) {
    const std::vector<CurvePoint> curve(kDefaultCurve.begin(), kDefaultCurve.end());
    for (const CurvePoint& p : curve) EXPECT_FLOAT_EQ(evaluateCurve(curve, p.freq), p.delay);
    EXPECT_EQ(evaluateCurve(curve, 1.0f), 200.0f);
    EXPECT_EQ(evaluateCurve(curve, 22050.0f), 100.0f);
    EXPECT_NEAR(evaluateCurve(curve, 107.67f), 526.48f, 0.02f);

    // End delays are returned unlimited; inner values are limited to 0..2000 ms.
    const std::vector<CurvePoint> steep{{100.0f, 3000.0f}, {200.0f, -50.0f}};
    EXPECT_EQ(evaluateCurve(steep, 50.0f), 3000.0f);
    EXPECT_EQ(evaluateCurve(steep, 400.0f), -50.0f);
    EXPECT_EQ(evaluateCurve(steep, 101.0f), 2000.0f);
    EXPECT_EQ(evaluateCurve(steep, 199.0f), 0.0f);

    // Two points at one frequency: that frequency yields the first one's delay.
    const std::vector<CurvePoint> doubled{{20.0f, 100.0f}, {500.0f, 300.0f}, {500.0f, 900.0f}, {5000.0f, 50.0f}};
    EXPECT_EQ(evaluateCurve(doubled, 500.0f), 300.0f);
}

TEST(Curve, PublishingKeepsTheFirst32PointsInOrder) {
    MirelExtensionDSPKernel kernel;
    std::vector<CurvePoint> points;
    for (int i = 0; i < 40; ++i) points.push_back({20.0f + float(i) * 100.0f, float(i)});
    kernel.publishCurve(points);
    const auto current = kernel.currentCurve();
    ASSERT_EQ(current.size(), 32u);
    EXPECT_TRUE(std::equal(current.begin(), current.end(), points.begin()));
}

TEST(Curve, FewerThanTwoPointsLeaveTheBinDelaysUntilARealCurveArrives) {
    KernelHarness h;
    h.allocate();
    const auto defaults = binDelays(h.kernel);
    for (std::vector<CurvePoint> few : {std::vector<CurvePoint>{}, std::vector<CurvePoint>{{100.0f, 900.0f}}}) {
        h.kernel.publishCurve(few);
        h.runMono(std::vector<float>(64, 0.0f));
        EXPECT_EQ(binDelays(h.kernel), defaults);
        EXPECT_EQ(h.kernel.currentCurve().size(), few.size());
    }
    const std::vector<CurvePoint> flat{{20.0f, 1000.0f}, {20000.0f, 1000.0f}};
    h.kernel.publishCurve(flat);
    EXPECT_EQ(binDelays(h.kernel), defaults) << "picked up by the render thread, not by the publisher";
    h.runMono(std::vector<float>(1, 0.0f));
    for (float hops : binDelays(h.kernel)) EXPECT_NEAR(hops, 1.0f / (512.0f / 44100.0f), 1e-3f);
}

TEST(Curve, EndPointDelayAppliesAboveItAndIsClampedTo255Hops) {
    KernelHarness h;
    h.allocate();
    const std::vector<CurvePoint> curve{{100.0f, 100.0f}, {10000.0f, 3000.0f}};
    h.kernel.publishCurve(curve);
    h.runMono({});
    for (int k = 465; k < kBinCount; ++k) ASSERT_EQ(test::KernelProbe::binDelayHops(h.kernel)[k], 255.0f) << k; // above 10 kHz
}

TEST(Curve, SampleRateChangesTheHopCount) {
    const std::vector<CurvePoint> curve{{20.0f, 2000.0f}, {20000.0f, 2000.0f}};
    MirelExtensionDSPKernel kernel;
    kernel.publishCurve(curve);
    kernel.allocate(1, 44100.0);
    EXPECT_NEAR(test::KernelProbe::binDelayHops(kernel)[100], 172.27f, 0.01f);
    kernel.allocate(1, 96000.0);
    EXPECT_EQ(test::KernelProbe::binDelayHops(kernel)[100], 255.0f) << "375 hops clamp to 255";
}

TEST(Curve, ACurvePublishedBeforeAllocationSurvivesItAndIsKeptByLaterAllocations) {
    const std::vector<CurvePoint> curve{{50.0f, 10.0f}, {15000.0f, 20.0f}};
    MirelExtensionDSPKernel kernel;
    kernel.publishCurve(curve);
    kernel.allocate(2, 44100.0);
    EXPECT_EQ(kernel.currentCurve(), curve);
    kernel.allocate(1, 48000.0);
    EXPECT_EQ(kernel.currentCurve(), curve);
    EXPECT_NEAR(test::KernelProbe::binDelayHops(kernel)[0], 10.0f / 1000.0f / (512.0f / 48000.0f), 1e-4f);
}

TEST(Curve, ACurvePublishedWhileBypassedIsTakenUpByTheNextCall) {
    // A bypassed kernel keeps processing (so that leaving bypass continues seamlessly), and
    // with it takes up new curves.
    KernelHarness h;
    h.allocate();
    h.kernel.setBypassed(true);
    h.kernel.publishCurve(std::vector<CurvePoint>{{20.0f, 0.0f}, {20000.0f, 0.0f}});
    h.runMono(std::vector<float>(1, 0.0f));
    EXPECT_EQ(test::KernelProbe::binDelayHops(h.kernel)[300], 0.0f);
}

} // namespace
} // namespace mirel
