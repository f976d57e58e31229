// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Freeze mode: capture, phase advance, and the classifier's escape for onset bins.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace mirel {
namespace {

using Spectrum = std::array<float, kBinCount>;

struct FreezeFixture {
    MirelExtensionDSPKernel kernel;
    Spectrum outMag{}, outPhase{};

    FreezeFixture() { kernel.allocate(1, 44100.0); }
    Spectrum& ratings() { return test::KernelProbe::ratings(kernel, 0); }
    void frame(const float* mag, const float* phase) {
        test::KernelProbe::modeFrame(kernel, SpectralMode::freeze, 0, mag, phase, outMag.data(), outPhase.data());
    }
    void frame(const Spectrum& mag, const Spectrum& phase) { frame(mag.data(), phase.data()); }
};

Spectrum filled(float v) {
    Spectrum s;
    s.fill(v);
    return s;
}

TEST(Freeze, HoldsTheCapturedMagnitudesWhateverTheInputDoes) {
    FreezeFixture f;
    f.frame(filled(2.0f), filled(0.0f));
    for (float live : {0.0f, 9.0f, 0.5f}) {
        f.frame(filled(live), filled(1.0f));
        for (int k = 0; k < kBinCount; ++k) ASSERT_EQ(f.outMag[k], 2.0f);
    }
}

TEST(Freeze, PhasesAdvanceByAQuarterTurnPerBinIndexEachFrame) {
    FreezeFixture f;
    f.frame(filled(1.0f), filled(0.25f));
    std::vector<Spectrum> phases{f.outPhase};
    for (int t = 0; t < 4; ++t) {
        f.frame(filled(1.0f), filled(0.0f));
        phases.push_back(f.outPhase);
    }
    // The capturing frame already carries one hop's advance.
    EXPECT_NEAR(phases[0][1], 0.25f + kPi / 2, 1e-6f);
    for (size_t t = 1; t < phases.size(); ++t) {
        EXPECT_NEAR(phases[t][4], phases[0][4], 1e-4f) << "bin 4 turns a whole number of times";
        EXPECT_NEAR(phases[t][2], phases[t % 2 == 0 ? 0 : 1][2], 1e-5f) << "bin 2 alternates";
        const float step = std::remainder(phases[t][1] - phases[t - 1][1], 2.0f * float(M_PI));
        EXPECT_NEAR(step, kPi / 2, 1e-5f);
    }
    EXPECT_NEAR(std::fabs(phases[1][2] - phases[0][2]), kPi, 1e-5f);
    for (const auto& frame : phases) {
        for (float p : frame) ASSERT_TRUE(p >= -kPi && p <= kPi);
    }
}

TEST(Freeze, CapturingSilenceStaysSilentUntilFreezeIsEnteredAgain) {
    test::KernelHarness h;
    h.set(ParameterAddress::mode, 1).set(ParameterAddress::dryWet, 100).allocate();
    auto y = h.runMono(std::vector<float>(512, 0.0f)); // the first frame captures silence
    y = h.runMono(test::sine(20000, 500.0, 44100.0));
    for (float v : y) ASSERT_EQ(v, 0.0f);

    h.kernel.setParameter(addressNumber(ParameterAddress::mode), 0.0f);
    h.kernel.setParameter(addressNumber(ParameterAddress::mode), 1.0f);
    y = h.runMono(test::sine(20000, 500.0, 44100.0));
    EXPECT_GT(*std::max_element(y.begin(), y.end()), 0.1f);
}

TEST(Freeze, OnsetBinsPassTheLiveSpectrumAndABlendOfOneHalfTakesTheLivePhase) {
    struct Case {
        float sensitivity, rating, expectedMag;
        bool frozenPhase;
    };
    // Frozen magnitude 2, live 10: blend = 1 - s (1 - c).
    const Case cases[] = {
        {1.0f, 1.0f, 2.0f, true},   // steady: held whatever the sensitivity
        {1.0f, 0.0f, 10.0f, false}, // onset at full sensitivity: live
        {1.0f, 0.5f, 6.0f, false},  // blend exactly 0.5: live phase
        {0.5f, 0.0f, 6.0f, false},
        {0.4f, 0.0f, 5.2f, true},   // blend 0.6
    };
    for (const Case& c : cases) {
        FreezeFixture f;
        f.frame(filled(2.0f), filled(0.0f));
        f.kernel.setParameter(int64_t(ParameterAddress::sourceSensitivity), percentOfShare(c.sensitivity));
        f.ratings().fill(c.rating);
        f.frame(filled(10.0f), filled(0.125f));
        EXPECT_NEAR(f.outMag[8], c.expectedMag, 1e-5f) << c.sensitivity << " " << c.rating;
        EXPECT_EQ(f.outPhase[8] == 0.125f, !c.frozenPhase) << c.sensitivity << " " << c.rating;
    }
}

TEST(Freeze, AHeldFreezeGivenNoLiveSpectrumHoldsEvenWhenTheClassifierComesOn) {
    // The frame engine leaves a held freeze's analysis out while the classifier is off; should
    // the classifier come on between that choice and the freeze stage, nothing live is read.
    FreezeFixture f;
    f.frame(filled(2.0f), filled(0.0f));
    f.kernel.setParameter(int64_t(ParameterAddress::sourceSensitivity), 100.0f);
    f.ratings().fill(0.0f); // onset bins: they would take the live spectrum
    f.frame(nullptr, nullptr);
    for (int k = 0; k < kBinCount; ++k) {
        ASSERT_EQ(f.outMag[k], 2.0f);
        ASSERT_EQ(f.outPhase[k], test::KernelProbe::frozenPhases(f.kernel, 0)[k]);
    }
}

TEST(Freeze, AResetRecapturesFromTheSamplesReceivedSinceIt) {
    test::KernelHarness h;
    h.set(ParameterAddress::dryWet, 100).allocate();
    h.runMono(test::sine(8192, 500.0, 44100.0, 0.8f));
    h.kernel.setParameter(addressNumber(ParameterAddress::mode), 1.0f); // capture a full ring
    h.runMono(test::sine(512, 500.0, 44100.0, 0.8f));
    const float before = test::KernelProbe::frozenMagnitudes(h.kernel, 0)[23];
    h.kernel.reset();
    h.runMono(test::sine(512, 500.0, 44100.0, 0.8f));
    const float after = test::KernelProbe::frozenMagnitudes(h.kernel, 0)[23];
    EXPECT_TRUE(test::KernelProbe::freezeHolding(h.kernel, 0));
    EXPECT_GT(before, 0.0f);
    EXPECT_LT(after, before * 0.5f) << "only a quarter of the ring is filled";
    EXPECT_GT(after, 0.0f);
}

} // namespace
} // namespace mirel
