// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// What a render call checks before any sample is processed, and what an empty or refused call
// leaves behind: its status, the host's output buffers, the call's events and the kernel.
#include "support/RenderEventList.h"
#include "support/RenderHost.h"
#include "support/RenderRecording.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace mirel::test {
namespace {

constexpr uint32_t kLeadIn = 700;       // leaves a frame half filled and the smoothers moving
constexpr int kContinuationCalls = 28;  // 7168 frames: long enough for the delayed bins to sound
constexpr uint32_t kContinuationFrames = 256; // within every limit the cases set

/// A stereo host with a kernel in mid-flight: rendered for a while, with a gain ramp under way.
std::unique_ptr<RenderHost> hostInMidFlight(uint32_t maxFrames = 1024) {
    auto host = std::make_unique<RenderHost>(2);
    host->kernel.setMaxFramesToRender(maxFrames);
    host->allocate();
    host->set(ParameterAddress::outputGain, -6.0f);
    for (uint32_t done = 0; done < kLeadIn;) {
        const uint32_t frames = std::min(kLeadIn - done, maxFrames);
        EXPECT_EQ(host->render(frames), noErr);
        done += frames;
    }
    return host;
}

/// True when every sample of every host output buffer still holds what the host wrote there.
bool outputUntouched(const RenderHost& host, uint32_t frames) {
    for (int c = 0; c < 2; ++c) {
        for (float sample : host.output(c, frames)) {
            if (sample != RenderHost::kUntouched) return false;
        }
    }
    return true;
}

/// Renders the same continuation after `disturb` and without it: equal output means the
/// disturbance changed nothing in the kernel.
void expectNoTraceOf(const std::function<void(RenderHost&)>& disturb, uint32_t maxFrames = 1024) {
    auto disturbed = hostInMidFlight(maxFrames);
    auto untouched = hostInMidFlight(maxFrames);
    disturb(*disturbed);

    Recording afterDisturbance, reference;
    renderCalls(*disturbed, afterDisturbance, kContinuationCalls, kContinuationFrames);
    renderCalls(*untouched, reference, kContinuationCalls, kContinuationFrames);
    EXPECT_EQ(firstDifference(afterDisturbance, reference), std::nullopt);
}

/// Events that would show if they were applied: every one changes a parameter.
RenderEventList eventsAtCallStart(const RenderHost& host) {
    RenderEventList events;
    events.parameter(host.sampleTime, ParameterAddress::dryWet, 100.0f)
        .parameter(host.sampleTime, ParameterAddress::mode, 1.0f);
    return events;
}

void expectEventsNotApplied(const RenderHost& host) {
    EXPECT_EQ(host.kernel.getParameter(int64_t(ParameterAddress::dryWet)), 50.0f);
    EXPECT_EQ(host.kernel.getParameter(int64_t(ParameterAddress::mode)), 0.0f);
}

TEST(RenderCallChecks, EmptyCallPullsInputAndDoesNothingElse) {
    auto host = hostInMidFlight();
    RenderEventList events = eventsAtCallStart(*host);
    const int pullsBefore = host->pullCount;

    EXPECT_EQ(host->render(0, events.head()), noErr);
    EXPECT_EQ(host->pullCount, pullsBefore + 1);
    EXPECT_TRUE(outputUntouched(*host, host->kernel.maxFramesToRender()));
    expectEventsNotApplied(*host);

    expectNoTraceOf([](RenderHost& h) {
        RenderEventList ev = eventsAtCallStart(h);
        ASSERT_EQ(h.render(0, ev.head()), noErr);
    });
}

struct AcceptedSize {
    const char* name;
    uint32_t maxFrames;
    uint32_t frames;
};

void PrintTo(const AcceptedSize& value, std::ostream* out) { *out << value.name; }

class AcceptedCallSizes : public testing::TestWithParam<AcceptedSize> {};

TEST_P(AcceptedCallSizes, AreProcessedWhole) {
    const AcceptedSize size = GetParam();
    auto host = hostInMidFlight(size.maxFrames);
    const int pullsBefore = host->pullCount;

    EXPECT_EQ(host->render(size.frames), noErr);
    EXPECT_EQ(host->pullCount, pullsBefore + 1);
    for (int c = 0; c < 2; ++c) {
        const auto output = host->output(c, size.maxFrames + 1);
        for (uint32_t i = 0; i < size.frames; ++i) ASSERT_NE(output[i], RenderHost::kUntouched) << "frame " << i;
        EXPECT_EQ(output[size.frames], RenderHost::kUntouched) << "written past the call";
    }
}

INSTANTIATE_TEST_SUITE_P(RenderCallChecks, AcceptedCallSizes,
                         testing::Values(AcceptedSize{"OneFrame", 1024, 1},
                                         AcceptedSize{"DefaultLimit", 1024, 1024},
                                         AcceptedSize{"LoweredLimit", 256, 256},
                                         AcceptedSize{"RaisedLimit", 4096, 4096}),
                         [](const auto& info) { return info.param.name; });

enum class PullInput { connected, missing, failing };

struct Refusal {
    const char* name;
    uint32_t maxFrames;
    uint32_t frames;
    PullInput pull;
    AUAudioUnitStatus pullStatus; // what a failing pull returns
    AUAudioUnitStatus expected;
};

void PrintTo(const Refusal& value, std::ostream* out) { *out << value.name; }

class RefusedCalls : public testing::TestWithParam<Refusal> {};

/// Makes the refused call of `refusal` on `host`, with the host's pull-input block swapped for
/// the one the case needs, and restores it afterwards.
AUAudioUnitStatus makeRefusedCall(RenderHost& host, const Refusal& refusal) {
    const AURenderPullInputBlock connected = host.pullInput;
    if (refusal.pull == PullInput::missing) host.pullInput = nullptr;
    if (refusal.pull == PullInput::failing) {
        host.pullInput = [&host, refusal](AudioUnitRenderActionFlags*, const AudioTimeStamp*,
                                          AUAudioFrameCount, int64_t, AudioBufferList*) {
            ++host.pullCount;
            return refusal.pullStatus;
        };
    }
    RenderEventList events = eventsAtCallStart(host);
    const AUAudioUnitStatus status = host.render(refusal.frames, events.head());
    host.pullInput = connected;
    return status;
}

TEST_P(RefusedCalls, ReturnStatusAndLeaveEverythingAsItWas) {
    const Refusal refusal = GetParam();
    auto host = hostInMidFlight(refusal.maxFrames);
    const int pullsBefore = host->pullCount;

    EXPECT_EQ(makeRefusedCall(*host, refusal), refusal.expected);
    EXPECT_TRUE(outputUntouched(*host, refusal.maxFrames + 1));
    EXPECT_EQ(host->pullCount, pullsBefore + (refusal.pull == PullInput::failing ? 1 : 0));
    expectEventsNotApplied(*host);

    expectNoTraceOf([&refusal](RenderHost& h) { makeRefusedCall(h, refusal); }, refusal.maxFrames);
}

INSTANTIATE_TEST_SUITE_P(
    RenderCallChecks, RefusedCalls,
    testing::Values(
        Refusal{"OneFrameOverDefaultLimit", 1024, 1025, PullInput::connected, noErr, kAudioUnitErr_TooManyFramesToProcess},
        Refusal{"OneFrameOverLoweredLimit", 256, 257, PullInput::connected, noErr, kAudioUnitErr_TooManyFramesToProcess},
        Refusal{"NoPullInputBlock", 1024, 512, PullInput::missing, noErr, kAudioUnitErr_NoConnection},
        Refusal{"PullFailsWithHostError", 1024, 512, PullInput::failing, -50, -50},
        Refusal{"PullFailsWithNoConnection", 1024, 512, PullInput::failing, kAudioUnitErr_NoConnection, kAudioUnitErr_NoConnection},
        Refusal{"PullFailsWithPositiveStatus", 1024, 512, PullInput::failing, 1, 1},
        Refusal{"PullFailsOnEmptyCall", 1024, 0, PullInput::failing, -1, -1}),
    [](const auto& info) { return info.param.name; });

// The input storage is sized when render resources are allocated; a maximum raised afterwards
// (which hosts must not do) must not let a call read past it.
TEST(RenderCallChecks, CallsLongerThanTheInputStorageAreRefused) {
    auto host = hostInMidFlight(256);
    host->kernel.setMaxFramesToRender(1024);
    EXPECT_EQ(host->render(512), kAudioUnitErr_TooManyFramesToProcess);
    EXPECT_TRUE(outputUntouched(*host, 257));
    EXPECT_EQ(host->render(256), noErr);
}

} // namespace
} // namespace mirel::test
