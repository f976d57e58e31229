// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The audio-unit object as a host sees it: buses, allocation, latency, bypass, the editor's
// curve and snapshot methods, and the wiring of the parameter tree to the kernel.
#include "support/AudioUnitHost.h"
#include "support/KernelHarness.h"
#include "support/KernelProbe.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

using test::allocateUnit;
using test::renderThrough;

std::shared_ptr<AUParameter> parameter(const MirelExtensionAudioUnit& unit, std::string_view identifier) {
    for (const auto& p : unit.parameterTree()->allParameters()) {
        if (p->identifier() == identifier) return p;
    }
    return nullptr;
}

TEST(AudioUnit, DescribesItselfAsAHostExpects) {
    auto unit = makeMirelExtensionAudioUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->componentDescription(), kMirelComponentDescription);
    EXPECT_EQ(fourCharString(unit->componentDescription().componentSubType), "mirl");
    EXPECT_EQ(unit->channelCapabilities(), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(unit->inputBusses().count(), 1u);
    EXPECT_EQ(unit->outputBusses().count(), 1u);
    EXPECT_EQ(unit->outputBusses()[0].format(), (AVAudioFormat{44100.0, 2}));
    EXPECT_EQ(unit->inputBusses()[0].maximumChannelCount(), 8u);
    EXPECT_EQ(unit->maximumFramesToRender(), 1024u);
    EXPECT_EQ(unit->tailTime(), 2.5);
    EXPECT_DOUBLE_EQ(unit->latency(), 0.046439909297052155);
    ASSERT_EQ(allocateUnit(*unit, 2, 48000.0), noErr);
    EXPECT_DOUBLE_EQ(unit->latency(), 0.042666666666666665);
}

TEST(AudioUnit, AllocationNeedsEqualInputAndOutputChannelCounts) {
    struct Case {
        uint32_t in, out;
        OSStatus expected;
    };
    for (const Case& c : {Case{2, 1, kAudioUnitErr_FailedInitialization}, Case{1, 2, kAudioUnitErr_FailedInitialization},
                          Case{1, 1, noErr}, Case{2, 2, noErr}}) {
        auto unit = makeMirelExtensionAudioUnit();
        ASSERT_TRUE(unit->inputBusses()[0].setFormat({44100.0, c.in}));
        ASSERT_TRUE(unit->outputBusses()[0].setFormat({44100.0, c.out}));
        EXPECT_EQ(unit->allocateRenderResources(), c.expected) << c.in << " in, " << c.out << " out";
        EXPECT_EQ(unit->renderResourcesAllocated(), c.expected == noErr);
        EXPECT_EQ(test::KernelProbe::initialized(unit->kernel), c.expected == noErr);
    }
}

TEST(AudioUnit, BusFormatsAreFixedWhileAllocated) {
    auto unit = makeMirelExtensionAudioUnit();
    EXPECT_FALSE(unit->inputBusses()[0].setFormat({44100.0, 9})) << "above the maximum";
    ASSERT_EQ(allocateUnit(*unit, 1), noErr);
    EXPECT_FALSE(unit->inputBusses()[0].setFormat({44100.0, 2}));
    unit->deallocateRenderResources();
    EXPECT_TRUE(unit->inputBusses()[0].setFormat({44100.0, 2}));
}

TEST(AudioUnit, RendersThroughTheKernelAndPassesTheInputLateWhenBypassed) {
    auto unit = makeMirelExtensionAudioUnit();
    parameter(*unit, "dryWet")->setValue(100.0f);
    ASSERT_EQ(allocateUnit(*unit, 1), noErr);
    std::vector<float> impulse(4096, 0.0f);
    impulse[0] = 1.0f;
    unit->setSpectralCurve({{20.0f, 0.0f}, {20000.0f, 0.0f}});
    unit->kernel.setParameter(int64_t(ParameterAddress::feedback), 0.0f);
    unit->kernel.setParameter(int64_t(ParameterAddress::lfoDepth), 0.0f);
    const auto wet = renderThrough(*unit, {impulse});
    ASSERT_FALSE(wet.empty());
    EXPECT_NEAR(wet[0][2047], 1.0f, 1e-5f) << "the wet path is 2047 samples late";

    // Bypassed from allocation on: no fade, the input exactly as late as the wet path.
    unit->setShouldBypassEffect(true);
    EXPECT_TRUE(unit->kernel.bypassed());
    ASSERT_EQ(allocateUnit(*unit, 1), noErr);
    const auto signal = test::sine(5000, 440.0, 44100.0);
    const auto bypassed = renderThrough(*unit, {signal})[0];
    for (size_t i = 0; i < signal.size(); ++i) {
        ASSERT_EQ(bypassed[i], i < size_t(kWetDelaySamples) ? 0.0f : signal[i - kWetDelaySamples]) << i;
    }
}

TEST(AudioUnit, CurvesGoToTheKernelFirst32InOrderAndEmptyKeepsTheDelays) {
    auto unit = makeMirelExtensionAudioUnit();
    std::vector<CurvePoint> forty;
    for (int i = 0; i < 40; ++i) forty.push_back({100.0f + float(40 - i), float(i)}); // not sorted
    unit->setSpectralCurve(forty);
    const auto curve = unit->getSpectralCurve();
    ASSERT_EQ(curve.size(), 32u);
    EXPECT_TRUE(std::equal(curve.begin(), curve.end(), forty.begin()));

    ASSERT_EQ(allocateUnit(*unit, 1), noErr);
    const std::span<const float> delays = test::KernelProbe::binDelayHops(unit->kernel);
    const std::vector<float> hops(delays.begin(), delays.end());
    unit->setSpectralCurve({});
    EXPECT_TRUE(unit->getSpectralCurve().empty());
    renderThrough(*unit, {std::vector<float>(64, 0.0f)});
    EXPECT_TRUE(std::ranges::equal(hops, test::KernelProbe::binDelayHops(unit->kernel)));
}

TEST(AudioUnit, HandsOutEachSnapshotOnce) {
    auto unit = makeMirelExtensionAudioUnit();
    parameter(*unit, "sourceSensitivity")->setValue(50.0f);
    ASSERT_EQ(allocateUnit(*unit, 2), noErr);
    renderThrough(*unit, {test::sine(1024, 300.0, 44100.0), test::sine(1024, 300.0, 44100.0)});
    const auto first = unit->getClassificationSnapshot();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), size_t(kBinCount));
    EXPECT_FALSE(unit->getClassificationSnapshot().has_value());
}

TEST(AudioUnit, TheParameterTreeDrivesTheKernelAndReadsItBack) {
    auto unit = makeMirelExtensionAudioUnit();
    parameter(*unit, "dryWet")->setValue(80.0f);
    EXPECT_EQ(unit->kernel.getParameter(addressNumber(ParameterAddress::dryWet)), 80.0f);
    unit->kernel.setParameter(addressNumber(ParameterAddress::feedback), 12.0f); // e.g. a render event
    EXPECT_EQ(parameter(*unit, "feedback")->value(), 12.0f);
    EXPECT_EQ(parameter(*unit, "inputGain")->stringFromValue(nullptr), "-");
    const AUValue v = 3.0f;
    EXPECT_EQ(parameter(*unit, "inputGain")->stringFromValue(&v), "+3 dB");
}

TEST(AudioUnit, TheTreeOutlivingTheUnitNeitherCrashesNorReachesIt) {
    std::shared_ptr<AUParameterTree> tree;
    {
        auto unit = makeMirelExtensionAudioUnit();
        tree = unit->parameterTree();
    }
    auto mix = tree->parameterWithAddress(addressNumber(ParameterAddress::dryWet));
    ASSERT_NE(mix, nullptr);
    mix->setValue(70.0f);
    EXPECT_GE(mix->value(), mix->minValue());
    EXPECT_LE(mix->value(), mix->maxValue());
}

TEST(AudioUnit, ResetAndDeallocationClearTheSignalHistory) {
    auto unit = makeMirelExtensionAudioUnit();
    parameter(*unit, "dryWet")->setValue(100.0f);
    ASSERT_EQ(allocateUnit(*unit, 1), noErr);
    const auto noise = test::sine(20000, 1234.0, 44100.0);
    const auto first = renderThrough(*unit, {noise});
    unit->reset();
    const auto afterReset = renderThrough(*unit, {noise});
    EXPECT_EQ(first, afterReset) << "a reset returns to silence-in, silence-out history";

    unit->deallocateRenderResources();
    ASSERT_EQ(allocateUnit(*unit, 1), noErr);
    EXPECT_EQ(renderThrough(*unit, {noise}), first);
}

} // namespace
} // namespace mirel
