// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Nothing on the render path allocates or frees: a busy session through the render block, in
// every mode, mono and stereo, with every render call inside a counted section. Everything the
// session needs (host, callbacks, event lists) is made between the calls.
#include "realtime/RealtimeInterposer.h"
#include "support/KernelProbe.h"
#include "support/RenderEventList.h"
#include "support/RenderHost.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

using mirel::realtime::AllocationCount;
using mirel::realtime::CountedSection;

constexpr uint32_t kFrames = 512;
constexpr double kReportedTempo = 128.0;

/// A host whose render calls are each counted, remembering the first step that allocated.
class CountedHost {
public:
    RenderHost host;
    AllocationCount total;
    std::string firstAllocatingStep;
    std::string firstFailedStep;

    explicit CountedHost(int channels) : host(channels) {}

    void render(const char* step, uint32_t frames, RenderEventList events = {},
                AUAudioUnitStatus expected = noErr) {
        const AURenderEvent* head = events.head();
        CountedSection section;
        const AUAudioUnitStatus status = host.render(frames, head);
        const AllocationCount count = section.stop();

        total += count;
        if (!count.none() && firstAllocatingStep.empty()) firstAllocatingStep = step;
        if (status != expected && firstFailedStep.empty()) firstFailedStep = step;
    }

    /// Parameter changes spread over the next call, with a ramp and a MIDI event among them.
    RenderEventList busyEvents(int call) const {
        const int64_t start = host.sampleTime;
        RenderEventList events;
        events.parameter(start - 3, ParameterAddress::feedback, float(20 + call % 60))
            .parameter(start + 64, ParameterAddress::dryWet, float(call * 13 % 100))
            .parameter(start + 64, ParameterAddress::inputGain, call % 2 ? -6.0f : 3.0f)
            .ramp(start + 100, ParameterAddress::outputGain, -12.0f)
            .midi(start + 128, 0x90, 64, 100)
            .parameter(start + 200, ParameterAddress::lfoRate, 0.5f + float(call % 5))
            .parameter(start + 300, ParameterAddress::scatterSpeed, float(call * 17 % 100))
            .parameter(start + 400, ParameterAddress::sourceSensitivity, float(30 + call % 70))
            .parameter(start + 700, ParameterAddress::outputGain, -1.0f);
        return events;
    }
};

struct Layout {
    int mode;
    int channels;
};

std::string layoutName(const Layout& layout) {
    return "Mode" + std::to_string(layout.mode) + (layout.channels == 1 ? "Mono" : "Stereo");
}

void PrintTo(const Layout& layout, std::ostream* out) { *out << layoutName(layout); }

class RenderPath : public testing::TestWithParam<Layout> {};

TEST_P(RenderPath, NeitherAllocatesNorFrees) {
    const Layout layout = GetParam();
    const int otherMode = (layout.mode + 1) % 3;
    const std::array<CurvePoint, 3> curve{{{50.0f, 300.0f}, {2000.0f, 50.0f}, {16000.0f, 900.0f}}};
    CountedHost session(layout.channels);
    MirelExtensionDSPKernel& kernel = session.host.kernel;
    session.host.set(ParameterAddress::mode, float(layout.mode))
        .set(ParameterAddress::sourceSensitivity, 60.0f)
        .set(ParameterAddress::tempoSync, 1.0f)
        .set(ParameterAddress::lfoDepth, 40.0f)
        .allocate([](double* tempo, double*, int64_t*, double*, int64_t*, double*) {
            *tempo = kReportedTempo;
            return true;
        });
    int snapshots = 0;
    auto takeSnapshot = [&] { snapshots += kernel.takeClassificationSnapshot().has_value(); };

    for (int call = 0; call < 8; ++call) {
        session.render("parameter events", kFrames, session.busyEvents(call));
        takeSnapshot();
    }

    kernel.publishCurve(curve);
    session.render("curve pick-up", kFrames);
    EXPECT_FALSE(test::KernelProbe::curveWaiting(kernel)) << "the curve was not picked up";

    kernel.reset();
    session.render("requested reset", kFrames);
    kernel.setParameter(int64_t(ParameterAddress::mode), float(otherMode));
    session.render("mode change from outside", kFrames);
    EXPECT_FALSE(test::KernelProbe::requestsWaiting(kernel)) << "requests were not carried out";
    RenderEventList modeBack;
    modeBack.parameter(session.host.sampleTime + 100, ParameterAddress::mode, float(layout.mode));
    session.render("mode change as render event", kFrames, modeBack);

    kernel.setBypassed(true);
    kernel.publishCurve(curve);
    session.render("bypassed", kFrames, session.busyEvents(1));
    session.render("bypassed", kFrames);
    kernel.setBypassed(false);
    session.render("after bypass", kFrames, session.busyEvents(2));

    for (uint32_t frames : {1u, 37u, 1024u, 0u}) session.render("odd call size", frames, session.busyEvents(3));
    session.render("refused call", 1025, session.busyEvents(4), kAudioUnitErr_TooManyFramesToProcess);

    for (int call = 0; call < 8; ++call) {
        session.render("parameter events", kFrames, session.busyEvents(call + 8));
        takeSnapshot();
    }

    EXPECT_TRUE(session.total.none()) << session.total.allocations << " allocations and " << session.total.releases
                                      << " releases, first in step: " << session.firstAllocatingStep;
    EXPECT_EQ(session.firstFailedStep, "");
    EXPECT_EQ(test::KernelProbe::hostTempo(kernel), kReportedTempo);
    EXPECT_GT(snapshots, 0) << "no classification snapshot was published";
}

INSTANTIATE_TEST_SUITE_P(RealTime, RenderPath,
                         testing::Values(Layout{0, 1}, Layout{0, 2}, Layout{1, 1}, Layout{1, 2}, Layout{2, 1},
                                         Layout{2, 2}, Layout{3, 1}, Layout{3, 2}),
                         [](const auto& info) { return layoutName(info.param); });

TEST(RealTimeRenderCall, CountsWhatTheHostsCallbacksAllocate) {
    // The sections must cover the whole call: an allocation in the host's pull-input block,
    // deep inside the render block, has to show.
    CountedHost session(2);
    session.host.allocate();
    const AURenderPullInputBlock connected = session.host.pullInput;
    session.host.pullInput = [&connected](AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timestamp,
                                          AUAudioFrameCount frames, int64_t bus, AudioBufferList* input) {
        std::vector<float> scratch(frames);
        asm volatile("" : : "r"(scratch.data()) : "memory");
        return connected(flags, timestamp, frames, bus, input);
    };

    session.render("allocating pull", kFrames);
    EXPECT_EQ(session.total.allocations, 1);
    EXPECT_EQ(session.total.releases, 1);
    EXPECT_EQ(session.firstAllocatingStep, "allocating pull");
}

} // namespace
} // namespace mirel::test
