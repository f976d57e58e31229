// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// MIDIManager on fake MIDI services: every source connected at the start, sources that appear
// and disappear followed, the failures reported with their messages. The fake also stands in
// for the ALSA sequencer, which machines without /dev/snd/seq cannot open: what it would
// deliver reaches the loaded unit's MIDI entry through the play engine.
#include "midi/MIDIManager.h"
#include "support/ManualScheduler.h"
#include "engine/SimplePlayEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace mirel::test {
namespace {

using namespace mirel::host;

class FakeMIDIServices final : public MIDIServices {
public:
    std::vector<MIDIObjectRef> present;
    std::set<MIDIObjectRef> connected;
    std::set<MIDIObjectRef> refuseConnecting;
    std::set<MIDIObjectRef> refuseDisconnecting;
    bool refuseClient = false;
    std::string clientName;
    MIDINotifyBlock notify;
    MIDIReceiveBlock receive;

    bool createClient(const std::string& name, MIDINotifyBlock block) override {
        clientName = name;
        notify = std::move(block);
        return !refuseClient;
    }
    bool createInputPort(const std::string&, MIDIProtocolID, MIDIReceiveBlock block) override {
        receive = std::move(block);
        return true;
    }
    std::vector<MIDIObjectRef> sources() override { return present; }
    bool connectSource(MIDIObjectRef source) override {
        if (refuseConnecting.count(source)) return false;
        connected.insert(source);
        return true;
    }
    bool disconnectSource(MIDIObjectRef source) override {
        if (refuseDisconnecting.count(source)) return false;
        connected.erase(source);
        return true;
    }
};

struct Opened {
    bool result;
    std::string printed;
};

Opened open(MIDIManager& manager) {
    testing::internal::CaptureStdout();
    const bool result = manager.openMIDIInput(MIDIProtocolID::protocol2_0, [](const MIDIEventList&) {});
    return {result, testing::internal::GetCapturedStdout()};
}

TEST(MIDIManager, ConnectsEverySourceAndFollowsThemAsTheyComeAndGo) {
    auto owned = std::make_unique<FakeMIDIServices>();
    FakeMIDIServices& services = *owned;
    MIDIManager manager(std::move(owned), "Mirel");
    const Opened opened = open(manager);
    EXPECT_TRUE(opened.result);
    EXPECT_EQ(opened.printed, "") << "no sources: nothing connected, nothing said";
    EXPECT_EQ(services.clientName, "Mirel_MIDIClient");
    EXPECT_TRUE(services.connected.empty());

    struct Step {
        MIDINotification notification;
        std::set<MIDIObjectRef> connectedAfter;
        std::string printed;
    };
    services.refuseConnecting = {9};
    services.refuseDisconnecting = {8};
    const Step steps[] = {
        {{kMIDIMsgObjectAdded, kMIDIObjectType_Source, 5, 0}, {5}, ""},
        {{kMIDIMsgObjectAdded, kMIDIObjectType_Destination, 6, 0}, {5}, ""},
        {{kMIDIMsgObjectAdded, kMIDIObjectType_Source, 8, 0}, {5, 8}, ""},
        {{kMIDIMsgObjectRemoved, kMIDIObjectType_Source, 5, 0}, {8}, ""},
        {{kMIDIMsgObjectAdded, kMIDIObjectType_Source, 9, 0}, {8}, "Failed to connect to MIDI Source: 9\n"},
        {{kMIDIMsgObjectRemoved, kMIDIObjectType_Source, 8, 0}, {8}, "Failed to disconnect MIDI Source: 8\n"},
        {{kMIDIMsgIOError, 0, 0, -50}, {8}, "IO Error Occurred: -50\n"},
        {{1, kMIDIObjectType_Source, 7, 0}, {8}, ""},
    };
    for (const Step& step : steps) {
        testing::internal::CaptureStdout();
        services.notify(step.notification);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), step.printed);
        EXPECT_EQ(services.connected, step.connectedAfter);
    }
}

TEST(MIDIManager, ReportsWhatFailsWhileOpening) {
    {
        auto services = std::make_unique<FakeMIDIServices>();
        services->present = {3, 4, 5};
        services->refuseConnecting = {4};
        FakeMIDIServices& fake = *services;
        MIDIManager manager(std::move(services), "");
        const Opened opened = open(manager);
        EXPECT_FALSE(opened.result);
        EXPECT_EQ(opened.printed, "Failed to connect to source 4\n");
        EXPECT_EQ(fake.connected, (std::set<MIDIObjectRef>{3})) << "sources after the failed one stay unconnected";
        EXPECT_EQ(fake.clientName, "MIDIManager_Client");
    }
    {
        auto services = std::make_unique<FakeMIDIServices>();
        services->refuseClient = true;
        MIDIManager manager(std::move(services), "Mirel");
        EXPECT_EQ(open(manager).printed, "Failed to create MIDI Client\n");
    }
    MIDIManager withoutServices(nullptr, "Mirel");
    const Opened opened = open(withoutServices);
    EXPECT_FALSE(opened.result);
    EXPECT_EQ(opened.printed, "Failed to create MIDI Client\n");
}

TEST(MIDIManager, WhatTheSequencerDeliversReachesTheLoadedUnitFromSourcesOldAndNew) {
    auto owned = std::make_unique<FakeMIDIServices>();
    FakeMIDIServices& sequencer = *owned;
    // Sources as the sequencer numbers them (client * 256 + port): a keyboard there at the start.
    constexpr MIDIObjectRef kKeyboard = 20 * 256 + 0;
    constexpr MIDIObjectRef kLateController = 24 * 256 + 1;
    sequencer.present = {kKeyboard};
    MIDIManager manager(std::move(owned), "Mirel");
    ManualScheduler scheduler;
    NotificationCenter notifications;
    // No sound file and a device no machine has: only the MIDI road is under test.
    SimplePlayEngine engine({{"alsa", "mirel-no-such-device"}, {}, {}, false}, scheduler, notifications, &manager);
    ASSERT_TRUE(sequencer.receive) << "the engine opened MIDI input on the services";
    EXPECT_EQ(sequencer.connected, (std::set<MIDIObjectRef>{kKeyboard}));

    std::vector<std::vector<uint8_t>> reached;
    engine.setScheduleMIDIEventListBlock(std::make_shared<const SimplePlayEngine::MIDIEventListBlock>(
        [&reached](AUEventSampleTime time, uint8_t cable, const MIDIEventList& events) -> OSStatus {
            EXPECT_EQ(time, AUEventSampleTimeImmediate);
            EXPECT_EQ(cable, 0);
            for (const auto& event : events.events) reached.push_back(event.bytes);
            return noErr;
        }));
    sequencer.notify({kMIDIMsgObjectAdded, kMIDIObjectType_Source, kLateController, 0});
    EXPECT_EQ(sequencer.connected, (std::set<MIDIObjectRef>{kKeyboard, kLateController}));

    // The sequencer's decoder hands over whole messages with their status bytes, a system
    // exclusive message as one event.
    const std::vector<uint8_t> sysex = [] {
        std::vector<uint8_t> bytes(300, 0x11);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return bytes;
    }();
    MIDIEventList events;
    events.events.push_back({AUEventSampleTimeImmediate, {0x90, 0x3c, 0x64}});
    events.events.push_back({AUEventSampleTimeImmediate, {0xb0, 0x07, 0x40}});
    events.events.push_back({AUEventSampleTimeImmediate, sysex});
    sequencer.receive(events);
    EXPECT_EQ(reached, (std::vector<std::vector<uint8_t>>{{0x90, 0x3c, 0x64}, {0xb0, 0x07, 0x40}, sysex}));

    // Unloaded, the unit gets nothing more; a source that leaves is let go.
    engine.setScheduleMIDIEventListBlock(nullptr);
    sequencer.receive(events);
    EXPECT_EQ(reached.size(), 3u);
    sequencer.notify({kMIDIMsgObjectRemoved, kMIDIObjectType_Source, kKeyboard, 0});
    EXPECT_EQ(sequencer.connected, (std::set<MIDIObjectRef>{kLateController}));
}

} // namespace
} // namespace mirel::test
