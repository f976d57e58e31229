// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Connects the application to every MIDI source of the system and delivers what they send to
// the receive callback; follows sources that appear and disappear.

#include "midi/MIDIServices.h"
#include "uuid/UUID.h"

#include <memory>
#include <string>

namespace mirel::host {

class MIDIManager {
public:
    /// The process's one instance on the system's services, made on first use.
    static MIDIManager& shared();

    /// `services` may be null: there are no MIDI services, and opening the input fails.
    MIDIManager(std::unique_ptr<MIDIServices> services, std::string applicationName);

    /// Creates the client and its input port and connects every source; false on failure.
    bool openMIDIInput(MIDIProtocolID protocol, MIDIReceiveBlock receive);

    const UUID& id() const { return mId; }
    uint32_t client() const { return mClient; }
    uint32_t port() const { return mPort; }

private:
    void notified(const MIDINotification& notification);

    UUID mId;
    uint32_t mClient = 0;
    uint32_t mPort = 0;
    std::unique_ptr<MIDIServices> mServices;
    std::string mApplicationName;
};

} // namespace mirel::host
