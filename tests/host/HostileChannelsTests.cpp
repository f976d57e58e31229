// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// What reaches the host application and its bridge from outside, at its worst: MIDI periods of
// every kind into the render thread's intake, a bridge that sends messages no bridge of ours
// sends, and a shared block with fields no application of ours writes.
#include "bridge/BridgeSharedBlock.h"
#include "bridge/BridgedPlugin.h"
#include "host/BuildTreePlugin.h"
#include "midi/JackMIDIServices.h"
#include "midi/MIDIPeriodIntake.h"
#include "bridge/MessageRing.h"
#include "component/RemoteAudioUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace mirel::test {
namespace {

using namespace mirel::host;

using Bytes = std::vector<uint8_t>;
using IntakeRing = MessageRing<JackMIDIServices::kRingBytes>;

constexpr uint32_t kBurst = 10000;
/// A message's header in the ring, before its bytes.
constexpr uint32_t kHeaderBytes = sizeof(RingMessageHeader);

TEST(MIDIIntake, EveryEventOfAPeriodGoesInWholeOrIsDroppedAndCounted) {
    const Bytes note{0x90, 0x3c, 0x64};
    struct Case {
        const char* what;
        std::vector<Bytes> events;
        bool unreadableFirst; ///< the server could not hand over the first event
        uint32_t taken, unreadable, tooLong, ringFull;
    };
    const Bytes longSysEx(70000, 0x10);
    Bytes largestSysEx(IntakeRing::kLargestBody, 0x10);
    largestSysEx.front() = 0xf0;
    largestSysEx.back() = 0xf7;
    const uint32_t fitting = JackMIDIServices::kRingBytes / (kHeaderBytes + uint32_t(note.size()));
    const Case cases[] = {
        {"an event without bytes", {{}}, false, 0, 1, 0, 0},
        {"an event the server could not hand over", {note}, true, 0, 1, 0, 0},
        {"running status: data bytes only", {{0x3e, 0x64}}, false, 1, 0, 0, 0},
        {"system exclusive as long as the ring takes", {largestSysEx}, false, 1, 0, 0, 0},
        {"system exclusive longer than any buffer", {longSysEx, note}, false, 1, 0, 1, 0},
        {"a burst of 10 000 notes in one period", std::vector<Bytes>(kBurst, note), false, fitting, 0, 0, kBurst - fitting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IntakeRing ring;
        MIDIDropCounts drops;
        const auto eventAt = [&](uint32_t index) {
            if (index == 0 && c.unreadableFirst) return IncomingMIDIEvent{};
            return IncomingMIDIEvent{c.events[index].data(), c.events[index].size()};
        };
        EXPECT_EQ(takePeriodEvents(uint32_t(c.events.size()), eventAt, ring, drops), c.taken);
        EXPECT_EQ(drops.unreadable.load(), c.unreadable);
        EXPECT_EQ(drops.tooLong.load(), c.tooLong);
        EXPECT_EQ(drops.ringFull.load(), c.ringFull);
        // What went in comes out whole and in order.
        std::vector<uint8_t> body(IntakeRing::kLargestBody);
        RingMessageHeader header;
        uint32_t out = 0;
        for (const Bytes& event : c.events) {
            if (out == c.taken) break;
            if (event.empty() || event.size() > IntakeRing::kLargestBody || (out == 0 && c.unreadableFirst)) continue;
            ASSERT_TRUE(ring.pop(header, body.data()));
            EXPECT_EQ(Bytes(body.begin(), body.begin() + header.size), event);
            ++out;
        }
        EXPECT_FALSE(ring.pop(header, body.data())) << "nothing more than was taken";
    }
}

/// Puts the length `size` into the header of the first message in `ring`, as another process could.
template <uint32_t Capacity> void damageFirstHeader(MessageRing<Capacity>& ring, uint32_t size) {
    auto* bytes = reinterpret_cast<uint8_t*>(&ring) + 2 * sizeof(uint64_t); // after the two positions
    std::memcpy(bytes + offsetof(RingMessageHeader, size), &size, sizeof size);
}

TEST(MessageRing, AQueueWhoseHeaderNoProducerWroteIsDamaged) {
    MessageRing<64> ring;
    const uint8_t note[3] = {0x90, 0x3c, 0x64};
    uint8_t body[16] = {};
    RingMessageHeader header;
    ASSERT_TRUE(ring.push({1, 0, 3}, note));
    damageFirstHeader(ring, 1u << 30);
    EXPECT_EQ(ring.take(header, body), RingTake::damaged);
    EXPECT_FALSE(ring.pop(header, body));
}

TEST(BridgeAudioThread, AnswersNoMoreBlocksOnceTheSharedBlockIsDamagedAndSaysWhere) {
    const BuildTreePlugin plugins;
    ASSERT_NE(plugins.stereo, nullptr);
    const uint8_t note[3] = {0x90, 0x3c, 0x64};
    struct Case {
        const char* damage;
        void (*apply)(BridgeSharedBlock&, const uint8_t*);
    };
    const Case cases[] = {
        {"a request for more frames than it holds",
         [](BridgeSharedBlock& shared, const uint8_t*) { shared.frames.store(kBridgeMaxFrames + 1); }},
        {"its MIDI queue",
         [](BridgeSharedBlock& shared, const uint8_t* bytes) {
             shared.midi.push({0, 0, 3}, bytes);
             damageFirstHeader(shared.midi, kBridgeMIDIRingBytes);
         }},
    };
    constexpr double kSampleRate = 48000.0;
    constexpr int kPolls = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        auto shared = std::make_unique<BridgeSharedBlock>();
        sem_init(&shared->requestReady, 0, 0);
        sem_init(&shared->responseReady, 0, 0);
        BridgedPlugin plugin(plugins.world.get(), plugins.stereo, kSampleRate, *shared);
        plugin.start();
        shared->frames.store(kBridgeMaxFrames);
        c.apply(*shared, note);
        const auto request = [&] {
            shared->requestSequence.fetch_add(1);
            sem_post(&shared->requestReady);
        };
        request();
        for (int poll = 0; poll < kPolls && plugin.sharedBlockDamage() == nullptr; ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(plugin.sharedBlockDamage(), nullptr);
        EXPECT_STREQ(plugin.sharedBlockDamage(), c.damage);
        request();
        plugin.stop(); // the render thread takes the request before it ends
        EXPECT_LT(shared->responseSequence.load(), shared->requestSequence.load()) << "the last request stays unanswered";
        EXPECT_EQ(shared->midiMessagesDelivered.load(), 0u);
        sem_destroy(&shared->requestReady);
        sem_destroy(&shared->responseReady);
    }
}

/// A bridge program that sends `messages`, one datagram each, then waits to be ended.
std::filesystem::path writeFakeBridge(const std::filesystem::path& folder, const std::vector<std::string>& messages) {
    const std::filesystem::path script = folder / "fake-bridge";
    std::ofstream out(script);
    out << "#!/bin/bash\n"; // dash redirects no descriptor above 9
    for (const std::string& message : messages) out << "printf '%s' '" << message << "' >&101\nsleep 0.05\n";
    out << "sleep 10\n";
    out.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

TEST(RemoteAudioUnit, ABridgeMessageNoBridgeSendsEndsTheSessionWithOneLine) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("mirel-hostile-bridge-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        std::vector<std::string> messages;
        bool loads;
    };
    const Case cases[] = {
        {{"parameter x 0 1 0 0 Dry/Wet"}, false}, // a port that is not a number
        {{"parameter 12 0 nan 0 0 Dry/Wet"}, false},
        {{"loaded 9 1"}, false}, // more channels than the block carries
        {{"hello"}, false},
        {{"loaded 2 0", "pong"}, true},
        {{"loaded 2 0", "editor-size -4 99999999999"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages.back());
        std::mutex lock;
        std::condition_variable changed;
        std::optional<bool> loaded;
        bool invalidated = false;
        testing::internal::CaptureStdout();
        {
            RemoteAudioUnit unit({{}, "urn:mirel:test", "test", 2}, {writeFakeBridge(folder, c.messages)},
                                 [&](bool ok) {
                                     std::lock_guard held(lock);
                                     loaded = ok;
                                     changed.notify_all();
                                 },
                                 [&] {
                                     std::lock_guard held(lock);
                                     invalidated = true;
                                     changed.notify_all();
                                 });
            std::unique_lock held(lock);
            changed.wait_for(held, std::chrono::seconds(5), [&] { return loaded && (!*loaded || invalidated); });
            EXPECT_EQ(loaded, std::optional<bool>(c.loads));
            EXPECT_EQ(invalidated, c.loads) << "a loaded session ends";
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find("The plug-in process sent a message the application cannot take"), std::string::npos)
            << printed;
    }
}

} // namespace
} // namespace mirel::test
