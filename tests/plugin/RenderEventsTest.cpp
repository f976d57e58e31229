// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Render events inside a call: the call is cut at each event's time, so a parameter event
// takes effect at its own sample. Each case renders the same audio on a reference host that
// is given the same changes between render calls cut at the expected samples; the outputs must
// agree bit for bit, and differ from a host without the events from exactly that sample on.
//
// The kernel is settled wet-free (dryWet 0 before allocation) and has run past its latency, so
// the output is the input 2047 samples late until the mix starts to move; a dryWet event
// therefore shows at its very first sample.
#include "support/RenderEventList.h"
#include "support/RenderHost.h"
#include "support/RenderRecording.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace mirel::test {
namespace {

constexpr uint32_t kCallFrames = 512;
constexpr int kWarmUpCalls = (kWetDelaySamples + kCallFrames) / kCallFrames; // past the latency

std::unique_ptr<RenderHost> dryHost() {
    auto host = std::make_unique<RenderHost>(2);
    host->set(ParameterAddress::dryWet, 0.0f).allocate();
    Recording warmUp;
    renderCalls(*host, warmUp, kWarmUpCalls, kCallFrames);
    return host;
}

using Change = std::pair<ParameterAddress, float>;

/// Where, in the frames of two consecutive calls, a group of changes lands.
struct ChangeAt {
    uint32_t frame;
    std::vector<Change> changes;
};

/// Renders two calls' worth of frames cut at the given frames, with the changes made between
/// the cuts, off the render thread, as a reference for where events should land.
Recording renderWithChangesBetweenCalls(const std::vector<ChangeAt>& plan) {
    auto host = dryHost();
    Recording recording;
    uint32_t done = 0;
    for (const ChangeAt& step : plan) {
        if (step.frame > done) renderInto(*host, recording, step.frame - done);
        done = step.frame;
        for (const auto& [address, value] : step.changes) host->set(address, value);
    }
    if (done < 2 * kCallFrames) renderInto(*host, recording, 2 * kCallFrames - done);
    return recording;
}

/// A wet-free host after two calls of 512 frames, and their output.
struct TwoCalls {
    std::unique_ptr<RenderHost> host;
    Recording recording;
};

/// Two calls of 512 frames on a wet-free host, with the events that `buildEvents` makes from
/// the first call's start time in the first call.
template <typename BuildEvents>
TwoCalls renderTwoCalls(BuildEvents buildEvents) {
    TwoCalls run{dryHost(), {}};
    RenderEventList events = buildEvents(run.host->sampleTime);
    renderInto(*run.host, run.recording, kCallFrames, events.head());
    renderInto(*run.host, run.recording, kCallFrames);
    return run;
}

Recording renderWithoutEvents() {
    return renderTwoCalls([](int64_t) { return RenderEventList{}; }).recording;
}

struct EventTime {
    const char* name;
    int64_t offset;     // event time relative to the first call's start
    uint32_t landsAt;   // frame of the two calls from which the new value is used
};

void PrintTo(const EventTime& value, std::ostream* out) { *out << value.name; }

class EventTiming : public testing::TestWithParam<EventTime> {};

TEST_P(EventTiming, ParameterEventTakesEffectAtItsFrame) {
    const EventTime timing = GetParam();
    const TwoCalls run = renderTwoCalls([&](int64_t start) {
        RenderEventList events;
        events.parameter(start + timing.offset, ParameterAddress::dryWet, 100.0f);
        return events;
    });
    const Recording& withEvent = run.recording;

    EXPECT_EQ(run.host->kernel.getParameter(int64_t(ParameterAddress::dryWet)), 100.0f);
    const Recording reference = renderWithChangesBetweenCalls({{timing.landsAt, {{ParameterAddress::dryWet, 100.0f}}}});
    EXPECT_EQ(firstDifference(withEvent, reference), std::nullopt);
    EXPECT_EQ(firstDifference(withEvent, renderWithoutEvents()), timing.landsAt);
}

INSTANTIATE_TEST_SUITE_P(RenderEvents, EventTiming,
                         testing::Values(EventTime{"LongBeforeCall", -100000, 0},
                                         EventTime{"JustBeforeCall", -1, 0},
                                         EventTime{"AtCallStart", 0, 0},
                                         EventTime{"HundredFramesIn", 100, 100},
                                         EventTime{"OnLastFrame", 511, 511},
                                         EventTime{"JustAfterCall", 512, 512},
                                         EventTime{"LongAfterCall", 5000, 512}),
                         [](const auto& info) { return info.param.name; });

TEST(RenderEvents, EventsOfTheSameTimeAllApplyInListOrder) {
    const TwoCalls run = renderTwoCalls([](int64_t start) {
        RenderEventList events;
        events.parameter(start + 100, ParameterAddress::dryWet, 100.0f)
            .parameter(start + 100, ParameterAddress::outputGain, -6.0f)
            .parameter(start + 100, ParameterAddress::feedback, 80.0f)
            .parameter(start + 100, ParameterAddress::dryWet, 30.0f)
            .parameter(start + 300, ParameterAddress::inputGain, 6.0f);
        return events;
    });
    const Recording& withEvents = run.recording;

    const auto& kernel = run.host->kernel;
    EXPECT_FLOAT_EQ(kernel.getParameter(int64_t(ParameterAddress::dryWet)), 30.0f);
    EXPECT_EQ(kernel.getParameter(int64_t(ParameterAddress::outputGain)), -6.0f);
    EXPECT_FLOAT_EQ(kernel.getParameter(int64_t(ParameterAddress::feedback)), 80.0f);
    EXPECT_EQ(kernel.getParameter(int64_t(ParameterAddress::inputGain)), 6.0f);

    const Recording reference = renderWithChangesBetweenCalls({
        {100, {{ParameterAddress::dryWet, 100.0f}, {ParameterAddress::outputGain, -6.0f},
               {ParameterAddress::feedback, 80.0f}, {ParameterAddress::dryWet, 30.0f}}},
        {300, {{ParameterAddress::inputGain, 6.0f}}},
    });
    EXPECT_EQ(firstDifference(withEvents, reference), std::nullopt);
    EXPECT_EQ(firstDifference(withEvents, renderWithoutEvents()), 100u);
}

struct SkippedEvent {
    const char* name;
    void (*add)(RenderEventList&, int64_t time);
};

void PrintTo(const SkippedEvent& value, std::ostream* out) { *out << value.name; }

class SkippedEvents : public testing::TestWithParam<SkippedEvent> {};

TEST_P(SkippedEvents, ChangeNothingAndDoNotHoldUpLaterEvents) {
    const TwoCalls run = renderTwoCalls([](int64_t start) {
        RenderEventList events;
        GetParam().add(events, start + 100);
        events.parameter(start + 300, ParameterAddress::outputGain, -6.0f);
        return events;
    });
    const Recording& withEvents = run.recording;

    EXPECT_EQ(run.host->kernel.getParameter(int64_t(ParameterAddress::dryWet)), 0.0f);
    const Recording reference = renderWithChangesBetweenCalls({{300, {{ParameterAddress::outputGain, -6.0f}}}});
    EXPECT_EQ(firstDifference(withEvents, reference), std::nullopt);
    EXPECT_EQ(firstDifference(withEvents, renderWithoutEvents()), 300u);
}

INSTANTIATE_TEST_SUITE_P(
    RenderEvents, SkippedEvents,
    testing::Values(
        SkippedEvent{"ParameterRamp",
                     [](RenderEventList& events, int64_t time) {
                         events.ramp(time, ParameterAddress::dryWet, 100.0f);
                     }},
        SkippedEvent{"MidiNoteOn",
                     [](RenderEventList& events, int64_t time) { events.midi(time, 0x90, 60, 100); }}),
    [](const auto& info) { return info.param.name; });

// ---- Starting from the events of the first call ---------------------------------------------

/// A host that hands its values over only with the render call (an LV2 host after activation)
/// asks to start from them: the events at the start of the first call that renders are where
/// the mix and gains begin, exactly as if they had been set before allocation. A call of 0
/// frames before it leaves the start waiting, and the call after it glides to its events as
/// every call does.
TEST(RenderEvents, AStartFromTheNextEventsBeginsAtTheirValuesOnce) {
    const std::vector<Change> startValues{{ParameterAddress::dryWet, 0.0f}, {ParameterAddress::outputGain, -6.0f}};
    const auto warmHost = [](const std::vector<Change>& values) {
        auto host = std::make_unique<RenderHost>(2);
        for (const auto& [address, value] : values) host->set(address, value);
        host->allocate();
        Recording warmUp;
        renderCalls(*host, warmUp, kWarmUpCalls, kCallFrames);
        return host;
    };
    const auto twoCalls = [](RenderHost& host, const std::vector<Change>& atStart) {
        RenderEventList start;
        for (const auto& [address, value] : atStart) start.parameter(host.sampleTime, address, value);
        Recording recording;
        EXPECT_EQ(host.render(0, start.head()), noErr);
        renderInto(host, recording, kCallFrames, start.head());
        RenderEventList later;
        later.parameter(host.sampleTime, ParameterAddress::outputGain, 0.0f);
        renderInto(host, recording, kCallFrames, later.head());
        return recording;
    };
    const auto settled = warmHost(startValues);
    const Recording reference = twoCalls(*settled, {});

    const auto started = warmHost({});
    started->helper.startFromNextRenderEvents();
    EXPECT_EQ(firstDifference(twoCalls(*started, startValues), reference), std::nullopt);
    const auto gliding = warmHost({});
    EXPECT_EQ(firstDifference(twoCalls(*gliding, startValues), reference), 0u) << "without the start, the mix glides";
}

} // namespace
} // namespace mirel::test
