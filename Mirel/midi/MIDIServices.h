// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The system's MIDI services as MIDIManager uses them: one client with a notification handler,
// one input port with a receive callback, the list of sources, and connecting and
// disconnecting a source. JACK MIDI and the ALSA sequencer implement it; tests use a fake.

#include "au/AUMIDI.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirel::host {

using MIDIObjectRef = uint32_t;

enum class MIDIProtocolID { protocol1_0 = 1, protocol2_0 = 2 };

/// Message identifiers and object types of the notifications.
enum MIDINotificationMessageID : int32_t {
    kMIDIMsgObjectAdded = 2,
    kMIDIMsgObjectRemoved = 3,
    kMIDIMsgIOError = 7,
};
enum MIDIObjectType : int32_t { kMIDIObjectType_Source = 2, kMIDIObjectType_Destination = 3 };

struct MIDINotification {
    int32_t messageID = 0;
    int32_t childType = 0;    ///< for added and removed objects
    MIDIObjectRef child = 0;  ///< for added and removed objects
    int32_t errorCode = 0;    ///< for input/output errors
};

using MIDINotifyBlock = std::function<void(const MIDINotification&)>;
/// Called on the services' MIDI thread with each incoming event list (MIDI 1.0 messages).
using MIDIReceiveBlock = std::function<void(const MIDIEventList&)>;

class MIDIServices {
public:
    virtual ~MIDIServices() = default;
    virtual bool createClient(const std::string& name, MIDINotifyBlock notify) = 0;
    virtual bool createInputPort(const std::string& name, MIDIProtocolID protocol, MIDIReceiveBlock receive) = 0;
    virtual std::vector<MIDIObjectRef> sources() = 0;
    virtual bool connectSource(MIDIObjectRef source) = 0;
    virtual bool disconnectSource(MIDIObjectRef source) = 0;
};

/// The system's services: JACK MIDI when a JACK server runs, else the ALSA sequencer when there
/// is one, else none.
std::unique_ptr<MIDIServices> makeSystemMIDIServices();

} // namespace mirel::host
