// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// MIDIManager on fake MIDI services: every source connected at the start, sources that appear
// and disappear followed, the failures reported with their messages.
#include "midi/MIDIManager.h"

#include <gtest/gtest.h>

#include <set>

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

} // namespace
} // namespace mirel::test
