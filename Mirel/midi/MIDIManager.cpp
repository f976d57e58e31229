// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "midi/MIDIManager.h"

#include <cstdio>

namespace mirel::host {

namespace {

constexpr const char* kClientNameSuffix = "_MIDIClient";
constexpr const char* kFallbackClientName = "MIDIManager_Client";
constexpr const char* kInputPortName = "MIDI Input Port (2.0)";
constexpr const char* kApplicationName = "Mirel";

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

MIDIManager& MIDIManager::shared() {
    static MIDIManager manager(makeSystemMIDIServices(), kApplicationName);
    return manager;
}

MIDIManager::MIDIManager(std::unique_ptr<MIDIServices> services, std::string applicationName)
    : mId(UUID::random()), mServices(std::move(services)), mApplicationName(std::move(applicationName)) {}

bool MIDIManager::openMIDIInput(MIDIProtocolID protocol, MIDIReceiveBlock receive) {
    const std::string clientName = mApplicationName.empty() ? kFallbackClientName : mApplicationName + kClientNameSuffix;
    if (!mServices || !mServices->createClient(clientName, [this](const MIDINotification& n) { notified(n); })) {
        say("Failed to create MIDI Client");
        return false;
    }
    mClient = 1;
    if (!mServices->createInputPort(kInputPortName, protocol, std::move(receive))) return false;
    mPort = 1;
    for (const MIDIObjectRef source : mServices->sources()) {
        if (!mServices->connectSource(source)) {
            say("Failed to connect to source " + std::to_string(source));
            return false;
        }
    }
    return true;
}

void MIDIManager::notified(const MIDINotification& notification) {
    switch (notification.messageID) {
    case kMIDIMsgIOError: say("IO Error Occurred: " + std::to_string(notification.errorCode)); break;
    case kMIDIMsgObjectAdded:
        if (notification.childType == kMIDIObjectType_Source && !mServices->connectSource(notification.child))
            say("Failed to connect to MIDI Source: " + std::to_string(notification.child));
        break;
    case kMIDIMsgObjectRemoved:
        if (notification.childType == kMIDIObjectType_Source && !mServices->disconnectSource(notification.child))
            say("Failed to disconnect MIDI Source: " + std::to_string(notification.child));
        break;
    default: break;
    }
}

} // namespace mirel::host
