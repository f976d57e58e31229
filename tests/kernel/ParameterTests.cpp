// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Parameter conversion between tree units and the kernel's own, mode changes, allocation.
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <span>

namespace mirel {
namespace {

using test::KernelHarness;
using A = ParameterAddress;

/// The first address after the table's.
constexpr int64_t kPastLastAddress = kParameterCount;
using test::KernelProbe;

struct ConversionCase {
    ParameterAddress address;
    float value;
    float readBack;
};

TEST(Parameters, ConvertToKernelUnitsAndReadBackInTreeUnits) {
    const ConversionCase cases[] = {
        {ParameterAddress::inputGain, -6.0f, -6.0f},   {ParameterAddress::outputGain, 12.0f, 12.0f},
        {ParameterAddress::dryWet, 80.0f, 80.0f},      {ParameterAddress::feedback, 30.0f, 30.0f},
        {ParameterAddress::lfoRate, 0.5f, 0.5f},       {ParameterAddress::lfoDepth, 100.0f, 100.0f},
        {ParameterAddress::tempoSync, 0.5f, 1.0f},     {ParameterAddress::tempoSync, 0.49f, 0.0f},
        {ParameterAddress::scatterSpeed, 25.0f, 25.0f}, {ParameterAddress::sourceSensitivity, 40.0f, 40.0f},
        {ParameterAddress::mode, 1.5f, 2.0f},          {ParameterAddress::mode, 0.49f, 0.0f},
        {ParameterAddress::mode, -0.6f, 0.0f},         {ParameterAddress::mode, 2.7f, 3.0f},
    };
    for (const auto& c : cases) {
        MirelExtensionDSPKernel kernel;
        kernel.setParameter(int64_t(c.address), c.value);
        EXPECT_FLOAT_EQ(kernel.getParameter(int64_t(c.address)), c.readBack)
            << "address " << int(c.address) << " value " << c.value;
    }
}

// The kernel's own starting values are the table's defaults taken as `setParameter` takes them.
TEST(Parameters, AFreshKernelIsWhereTheTablesDefaultsPutIt) {
    MirelExtensionDSPKernel fresh, given;
    for (const ParameterEntry& entry : kParameterTable) {
        EXPECT_FLOAT_EQ(fresh.getParameter(addressNumber(entry.address)), entry.defaultValue) << entry.identifier;
        given.setParameter(addressNumber(entry.address), entry.defaultValue);
    }
    const auto a = KernelProbe::targets(fresh), b = KernelProbe::targets(given);
    EXPECT_EQ(std::tie(a.inputGain, a.outputGain, a.dryWet, a.feedback, a.lfoRate, a.lfoDepth, a.scatterSpeed,
                       a.sourceSensitivity, a.mode),
              std::tie(b.inputGain, b.outputGain, b.dryWet, b.feedback, b.lfoRate, b.lfoDepth, b.scatterSpeed,
                       b.sourceSensitivity, b.mode));
    given.snapSmoothers();
    const auto sa = KernelProbe::smoothed(fresh), sb = KernelProbe::smoothed(given);
    EXPECT_EQ(std::tie(sa.inputGain, sa.outputGain, sa.dryWet), std::tie(sb.inputGain, sb.outputGain, sb.dryWet));
}

TEST(Parameters, GainsAreStoredInDecibelsAndConvertedToLinear) {
    MirelExtensionDSPKernel kernel;
    kernel.setParameter(addressNumber(A::inputGain), -6.0f);
    EXPECT_EQ(kernel.getParameter(addressNumber(A::inputGain)), -6.0f);
    EXPECT_NEAR(KernelProbe::targets(kernel).inputGain, 0.501187f, 1e-6f);
    kernel.setParameter(addressNumber(A::dryWet), 30.0f);
    EXPECT_FLOAT_EQ(KernelProbe::targets(kernel).dryWet, 0.3f);
    kernel.setParameter(addressNumber(A::lfoRate), 7.0f);
    EXPECT_EQ(KernelProbe::targets(kernel).lfoRate, 7.0f) << "rates are not divided";
}

TEST(Parameters, UnknownAddressesAreIgnoredAndReadAsZero) {
    MirelExtensionDSPKernel kernel;
    kernel.setParameter(kPastLastAddress, 5.0f);
    kernel.setParameter(-1, 5.0f);
    EXPECT_EQ(kernel.getParameter(kPastLastAddress), 0.0f);
    EXPECT_EQ(kernel.getParameter(-1), 0.0f);
    EXPECT_EQ(kernel.getParameter(addressNumber(A::tempoSync)), 0.0f);
    kernel.setParameter(addressNumber(A::tempoSync), 1.0f);
    EXPECT_EQ(kernel.getParameter(addressNumber(A::tempoSync)), 1.0f);
}

TEST(Parameters, NonFiniteModeKeepsTheCurrentMode) {
    MirelExtensionDSPKernel kernel;
    kernel.setParameter(addressNumber(A::mode), 2.0f);
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        kernel.setParameter(addressNumber(A::mode), v);
        EXPECT_EQ(KernelProbe::targets(kernel).mode, 2);
    }
    kernel.setParameter(addressNumber(A::mode), 1e30f);
    EXPECT_EQ(KernelProbe::targets(kernel).mode, std::numeric_limits<int32_t>::max()) << "out-of-range values saturate";
}

TEST(Parameters, AllocateClampsTheChannelCountAndSnapsTheSmoothers) {
    for (auto [requested, expected] : {std::pair{1, 1}, {2, 2}, {6, 2}}) {
        MirelExtensionDSPKernel kernel;
        kernel.setParameter(addressNumber(A::outputGain), -12.0f);
        kernel.setParameter(addressNumber(A::dryWet), 100.0f);
        kernel.allocate(requested, 48000.0);
        EXPECT_EQ(KernelProbe::channelCount(kernel), expected);
        EXPECT_TRUE(KernelProbe::initialized(kernel));
        EXPECT_EQ(KernelProbe::smoothed(kernel).outputGain, KernelProbe::targets(kernel).outputGain);
        EXPECT_EQ(KernelProbe::smoothed(kernel).dryWet, 1.0f);
        EXPECT_EQ(kernel.sampleRate(), 48000.0);
    }
}

TEST(Parameters, ProcessingBeforeAllocationOrAfterDeallocationPassesThrough) {
    MirelExtensionDSPKernel kernel;
    const std::vector<float> x = test::sine(1000, 300.0, 44100.0);
    std::vector<float> y(1000);
    const float* in[] = {x.data()};
    float* out[] = {y.data()};
    kernel.process(in, out, 1000);
    EXPECT_EQ(x, y);

    kernel.allocate(1, 44100.0);
    kernel.deallocate();
    EXPECT_FALSE(KernelProbe::initialized(kernel));
    EXPECT_EQ(KernelProbe::channel(kernel, 0), nullptr);
    std::fill(y.begin(), y.end(), 0.0f);
    kernel.process(in, out, 1000);
    EXPECT_EQ(x, y);
}

// Mode changes from outside the render thread are carried out by the next render call.
TEST(Parameters, LeavingFreezeClearsTheCaptureAndReenteringCapturesAgain) {
    KernelHarness h;
    h.set(ParameterAddress::mode, 1).allocate();
    h.runMono(test::sine(4096, 440.0, 44100.0));
    ASSERT_TRUE(KernelProbe::freezeHolding(h.kernel, 0));

    h.kernel.setParameter(addressNumber(A::mode), 1.0f); // the same mode again: nothing to clear
    h.runMono(std::vector<float>(1, 0.0f));
    EXPECT_TRUE(KernelProbe::freezeHolding(h.kernel, 0));

    h.kernel.setParameter(addressNumber(A::mode), 0.0f);
    EXPECT_TRUE(KernelProbe::freezeHolding(h.kernel, 0)) << "not while a render call may be running";
    h.runMono(std::vector<float>(1, 0.0f));
    EXPECT_FALSE(KernelProbe::freezeHolding(h.kernel, 0));
}

TEST(Parameters, LeavingScatterRestoresTheIdentityMap) {
    KernelHarness h(2);
    h.set(ParameterAddress::mode, 2).set(ParameterAddress::scatterSpeed, 100).allocate();
    h.run({std::vector<float>(512 * 12, 0.1f), std::vector<float>(512 * 12, 0.1f)});
    for (int c = 0; c < 2; ++c) {
        const auto& map = KernelProbe::scatterMap(h.kernel, c);
        bool identity = true;
        for (int k = 0; k < kBinCount; ++k) identity &= map[k] == k;
        ASSERT_FALSE(identity) << "channel " << c << " shuffled";
    }
    h.kernel.setParameter(addressNumber(A::mode), 0.0f);
    h.run({std::vector<float>(1, 0.0f), std::vector<float>(1, 0.0f)});
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(KernelProbe::scatterHopCounter(h.kernel, c), 0);
        const auto& map = KernelProbe::scatterMap(h.kernel, c);
        for (int k = 0; k < kBinCount; ++k) ASSERT_EQ(map[k], k);
    }
}

TEST(Parameters, ResetClearsTheSignalHistoryButKeepsSettingsAndCurve) {
    KernelHarness h;
    h.set(ParameterAddress::mode, 1).set(ParameterAddress::feedback, 70).set(ParameterAddress::sourceSensitivity, 50);
    h.allocate();
    h.runMono(test::sine(10000, 440.0, 44100.0));
    const uint32_t rng = KernelProbe::random(h.kernel).state();
    const std::span<const float> delays = KernelProbe::binDelayHops(h.kernel);
    const std::vector<float> hops(delays.begin(), delays.end());

    h.kernel.reset();
    h.runMono({}); // a call of no frames carries out the reset
    const ChannelState& ch = *KernelProbe::channel(h.kernel, 0);
    for (int k = 0; k < kBinCount; ++k) {
        ASSERT_EQ(KernelProbe::ratings(h.kernel, 0)[k], 1.0f);
        ASSERT_EQ(KernelProbe::previousMagnitudes(h.kernel, 0)[k], 0.0f);
        ASSERT_EQ(ch.feedbackMag[k], 0.0f);
    }
    for (float v : ch.rings.output()) ASSERT_EQ(v, 0.0f);
    EXPECT_FALSE(KernelProbe::freezeHolding(h.kernel, 0));
    EXPECT_EQ(KernelProbe::lfo(h.kernel).phase(), 0.0f);
    EXPECT_EQ(KernelProbe::random(h.kernel).state(), rng);
    EXPECT_EQ(h.kernel.getParameter(addressNumber(A::feedback)), 70.0f);
    EXPECT_TRUE(std::ranges::equal(KernelProbe::binDelayHops(h.kernel), hops));
}

} // namespace
} // namespace mirel
