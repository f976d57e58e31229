// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The LFO's rate choice under tempo sync and its phase advance.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"
#include "kernel/LFOSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace mirel {
namespace {

TEST(Modulation, TempoSyncPicksTheNearestTempoMultipleFastestFirst) {
    struct Case {
        bool sync;
        double tempo;
        float rate, expected;
    };
    const Case cases[] = {
        {true, 120.0, 1.0f, 1.0f},    {true, 120.0, 3.0f, 4.0f},      {true, 120.0, 20.0f, 8.0f},
        {true, 120.0, 0.01f, 0.125f}, {true, 90.0, 1.4f, 1.5f},       {true, 0.0, 3.0f, 3.0f},
        {true, -10.0, 3.0f, 3.0f},    {false, 120.0, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        MirelExtensionDSPKernel kernel;
        kernel.setParameter(int64_t(ParameterAddress::tempoSync), c.sync ? 1.0f : 0.0f);
        kernel.setParameter(int64_t(ParameterAddress::lfoRate), c.rate);
        kernel.setHostTempo(c.tempo);
        EXPECT_FLOAT_EQ(test::KernelProbe::effectiveLFORate(kernel), c.expected) << "tempo " << c.tempo << " rate " << c.rate;
    }
}

TEST(Modulation, OneSecondAdvancesThePhaseByTwoPiTimesTheRateInMonoAndStereo) {
    for (double sampleRate : {44100.0, 96000.0}) {
        float phase[2] = {};
        for (int channels : {1, 2}) {
            test::KernelHarness h(channels, sampleRate);
            h.set(ParameterAddress::lfoRate, 1.25f).allocate();
            h.run(std::vector<std::vector<float>>(channels, std::vector<float>(size_t(sampleRate), 0.0f)), 1000);
            phase[channels - 1] = test::KernelProbe::lfo(h.kernel).phase();
        }
        // A quarter turn past a whole one, to the accuracy of a single-precision accumulator.
        EXPECT_NEAR(phase[0], float(M_PI / 2), 1e-2f) << sampleRate;
        EXPECT_EQ(phase[0], phase[1]) << "the LFO advances once per sample index";
    }
}

TEST(Modulation, PhaseStaysBelowTwoPiAtAnyRate) {
    // Up to a step of more than a whole cycle per sample, and rates that are not finite.
    const float rates[] = {20.0f, 30000.0f, 1e9f, 3e38f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float rate : rates) {
        MirelExtensionDSPKernel kernel;
        kernel.allocate(1, 44100.0);
        for (int i = 0; i < 100000; ++i) {
            test::KernelProbe::advanceLFO(kernel, i % 2 == 0 ? rate : 20.0f);
            const float phase = test::KernelProbe::lfo(kernel).phase();
            ASSERT_GE(phase, 0.0f) << "rate " << rate;
            ASSERT_LT(phase, kTwoPi) << "rate " << rate;
        }
    }
}

TEST(Modulation, StepsTakenABinadeAtATimeEndWhereSingleStepsEnd) {
    struct Case {
        const char* name;
        float step;
    };
    const Case cases[] = {
        {"0.01 Hz at 44.1 kHz", (0.01f * kTwoPi) / 44100.0f},
        {"1 Hz at 48 kHz", (1.0f * kTwoPi) / 48000.0f},
        {"20 Hz at 8 kHz", (20.0f * kTwoPi) / 8000.0f},
        {"7.3 Hz at 192 kHz", (7.3f * kTwoPi) / 192000.0f},
        {"3 x 2^-22, halfway between grid points from 4 on", 0x3p-22f},
        {"2^-23, halfway between grid points from 2 to 4, too small to move a phase from 4", 0x1p-23f},
        {"a third of a cycle", kTwoPi / 3.0f},
    };
    const float starts[] = {0.0f, 1e-30f, 0.1f, std::nextafter(2.0f, 0.0f), std::nextafter(4.0f, 0.0f), 5.0f,
                            std::nextafter(kTwoPi, 0.0f)};
    constexpr uint32_t kSteps = 30000;
    for (const Case& c : cases) {
        for (const float start : starts) {
            Modulation single;
            single.setPhase(start);
            for (uint32_t i = 0; i < kSteps; ++i) single.advanceByStep(c.step);

            Modulation runs;
            runs.setPhase(start);
            for (uint32_t taken = 0; taken < kSteps;) {
                // Runs of uneven length, as frames and render calls cut them.
                const uint32_t most = std::min(kSteps - taken, 1u + taken % 997u);
                float phase = runs.phase();
                const uint32_t steps = takeLFOStepsWithinBinade(phase, c.step, most);
                runs.setPhase(phase);
                if (steps == 0) runs.advanceByStep(c.step);
                taken += std::max(steps, 1u);
            }
            EXPECT_EQ(std::bit_cast<uint32_t>(runs.phase()), std::bit_cast<uint32_t>(single.phase()))
                << c.name << ", from " << start;
        }
    }
}

TEST(Modulation, HostTempoIsLimitedAndNonFiniteTemposAreIgnored) {
    struct Case {
        double tempo, expected;
    };
    const Case cases[] = {
        {133.0, 133.0}, {1e12, kHostTempoRange.highest}, {-5.0, kHostTempoRange.lowest},
        {std::numeric_limits<double>::quiet_NaN(), 133.0}, {std::numeric_limits<double>::infinity(), 133.0},
    };
    for (const Case& c : cases) {
        MirelExtensionDSPKernel kernel;
        kernel.setHostTempo(133.0);
        kernel.setHostTempo(c.tempo);
        EXPECT_EQ(test::KernelProbe::hostTempo(kernel), c.expected) << "tempo " << c.tempo;
    }
}

TEST(Modulation, DepthZeroLeavesTheDelaysAtTheirCurveValues) {
    // Two renders that differ only in the LFO's rate give the same output when its depth is 0.
    std::vector<float> outputs[2];
    for (int i = 0; i < 2; ++i) {
        test::KernelHarness h;
        h.set(ParameterAddress::lfoDepth, 0).set(ParameterAddress::lfoRate, i == 0 ? 0.3f : 17.0f);
        h.set(ParameterAddress::dryWet, 100).allocate();
        outputs[i] = h.runMono(test::sine(60000, 700.0, 44100.0));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

} // namespace
} // namespace mirel
