// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// MIDI services on the ALSA sequencer: every readable, subscribable port of another client is a
// source (reference number: client * 256 + port). A MIDI thread of ours reads the sequencer:
// port announcements become added/removed notifications, events become MIDI 1.0 bytes for the
// receive callback.

#include "midi/MIDIServices.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace mirel::host {

class AlsaSequencerMIDIServices final : public MIDIServices {
public:
    /// True when the system has an ALSA sequencer to open.
    static bool present();

    AlsaSequencerMIDIServices() = default;
    ~AlsaSequencerMIDIServices() override;

    bool createClient(const std::string& name, MIDINotifyBlock notify) override;
    bool createInputPort(const std::string& name, MIDIProtocolID protocol, MIDIReceiveBlock receive) override;
    std::vector<MIDIObjectRef> sources() override;
    bool connectSource(MIDIObjectRef source) override;
    bool disconnectSource(MIDIObjectRef source) override;

private:
    void midiThread();
    void handle(const snd_seq_event_t& event, MIDIEventList& list);
    bool isSource(int client, int port);

    snd_seq_t* mSequencer = nullptr;
    int mPort = -1;
    int mWake[2] = {-1, -1}; // a pipe that ends the MIDI thread's wait
    MIDINotifyBlock mNotify;
    MIDIReceiveBlock mReceive;
    snd_midi_event_t* mDecoder = nullptr;
    std::mutex mLock; // one thread at a time uses the sequencer handle
    std::set<MIDIObjectRef> mKnownSources;
    std::thread mThread;
};

} // namespace mirel::host
