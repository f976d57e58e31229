// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Parameter events with values no parameter can take (not finite, far out of range, as hosts
// do write them): limited where they enter, never poisoning the instance.
#include "support/RenderEventList.h"
#include "support/RenderHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mirel {
namespace {

using test::RenderEventList;
using test::RenderHost;

constexpr uint32_t kFrames = 512;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<ParameterAddress> allAddresses() {
    std::vector<ParameterAddress> addresses;
    for (const ParameterEntry& entry : kParameterTable) addresses.push_back(entry.address);
    return addresses;
}

TEST(HostileValues, NonFiniteValuesAreIgnoredAndTheLastGoodOneStays) {
    for (const ParameterAddress address : allAddresses()) {
        for (const float value : {kNaN, kInf, -kInf}) {
            RenderHost hostile, untouched;
            for (RenderHost* host : {&hostile, &untouched}) host->set(ParameterAddress::mode, 2).allocate();
            const float before = hostile.kernel.getParameter(int64_t(address));
            for (int call = 0; call < 8; ++call) {
                RenderEventList events;
                events.parameter(hostile.sampleTime + 100, address, value);
                ASSERT_EQ(hostile.render(kFrames, events.head()), noErr);
                ASSERT_EQ(untouched.render(kFrames), noErr);
                for (int c = 0; c < 2; ++c) {
                    const auto a = hostile.output(c, kFrames);
                    const auto b = untouched.output(c, kFrames);
                    ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << parameterIdentifier(address) << " " << value;
                }
            }
            EXPECT_EQ(hostile.kernel.getParameter(int64_t(address)), before) << parameterIdentifier(address) << " " << value;
        }
    }
}

TEST(HostileValues, OutOfRangeValuesAreLimitedToTheRange) {
    enum class End { lowest, highest };
    struct Case {
        ParameterAddress address;
        float value;
        End expected;
    };
    using A = ParameterAddress;
    const Case cases[] = {
        {A::inputGain, -1e30f, End::lowest},   {A::outputGain, 150.0f, End::highest},
        {A::dryWet, -30.0f, End::lowest},      {A::feedback, 1000.0f, End::highest},
        {A::lfoRate, 1e30f, End::highest},     {A::lfoRate, -1.0f, End::lowest},
        {A::lfoDepth, 7e20f, End::highest},    {A::tempoSync, 7.0f, End::highest},
        {A::scatterSpeed, -1e30f, End::lowest}, {A::mode, 7.0f, End::highest},
        {A::mode, -3.0f, End::lowest},         {A::sourceSensitivity, 150.0f, End::highest},
    };
    for (const Case& c : cases) {
        RenderHost host;
        host.allocate();
        RenderEventList events;
        events.parameter(host.sampleTime, c.address, c.value);
        ASSERT_EQ(host.render(kFrames, events.head()), noErr);
        const ParameterEntry& range = parameterEntry(c.address);
        const float expected = c.expected == End::lowest ? range.minValue : range.maxValue;
        const float stored = host.kernel.getParameter(int64_t(c.address));
        EXPECT_NEAR(stored, expected, 1e-5f * std::max(1.0f, std::fabs(expected))) << range.identifier << " " << c.value;
    }
}

TEST(HostileValues, AfterAStormOfThemNormalValuesGiveNormalSound) {
    // Every parameter gets a hostile value in every call, in every mode, with tempo sync on,
    // then the defaults come back: the output stays finite and bounded throughout, and sound
    // continues afterwards.
    const float hostile[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 150.0f, -30.0f, 1000.0f, 7.0f};
    constexpr int kStormCalls = 200;
    constexpr int kCalmCalls = 300;
    constexpr float kLoudestNormalOutput = 10.0f;
    RenderHost host;
    host.set(ParameterAddress::tempoSync, 1).allocate();
    float lastSecondEnergy = 0.0f;
    for (int call = 0; call < kStormCalls + kCalmCalls; ++call) {
        RenderEventList events;
        for (const ParameterAddress address : allAddresses()) {
            const float value = call < kStormCalls ? hostile[(call + int(address)) % std::size(hostile)]
                                                   : (address == ParameterAddress::dryWet ? 100.0f : 0.0f);
            events.parameter(host.sampleTime + call % 7, address, value);
        }
        ASSERT_EQ(host.render(kFrames, events.head()), noErr);
        for (int c = 0; c < 2; ++c) {
            for (const float sample : host.output(c, kFrames)) {
                ASSERT_LT(std::fabs(sample), kLoudestNormalOutput) << "call " << call;
                if (call >= kStormCalls + kCalmCalls - 86) lastSecondEnergy += sample * sample;
            }
        }
    }
    EXPECT_GT(lastSecondEnergy, 1.0f);
}

} // namespace
} // namespace mirel
