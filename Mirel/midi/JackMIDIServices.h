// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// MIDI services on a JACK server: every MIDI output port of another client is a source. JACK's
// process thread only copies incoming events into a lock-free ring; a MIDI thread of ours hands
// them to the receive callback and turns port registrations into added/removed notifications.
// Events that cannot go into the ring are dropped, counted and reported.

#include "midi/MIDIPeriodIntake.h"
#include "midi/MIDIServices.h"
#include "bridge/MessageRing.h"

#include <jack/jack.h>
#include <semaphore.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace mirel::host {

class JackMIDIServices final : public MIDIServices {
public:
    static constexpr uint32_t kRingBytes = 1u << 15;

    /// True when a JACK server answers (none is started).
    static bool serverRuns();
    /// Drops are reported at most this often, in seconds.
    static constexpr double kDropReportInterval = 1.0;

    JackMIDIServices();
    ~JackMIDIServices() override;

    bool createClient(const std::string& name, MIDINotifyBlock notify) override;
    bool createInputPort(const std::string& name, MIDIProtocolID protocol, MIDIReceiveBlock receive) override;
    std::vector<MIDIObjectRef> sources() override;
    bool connectSource(MIDIObjectRef source) override;
    bool disconnectSource(MIDIObjectRef source) override;

private:
    struct Registration {
        std::string portName;
        bool isSource = false;
        bool added = false;
    };
    static int process(jack_nframes_t frames, void* self);
    static void portRegistered(jack_port_id_t port, int registered, void* self);
    void midiThread();
    /// MIDI thread: one line when events were dropped since the last one said.
    void reportDrops();
    MIDIObjectRef referenceFor(const std::string& portName);
    bool isForeignSource(const jack_port_t* port) const;
    /// Whether the port `portName` still exists and is connected to the input port.
    bool connectedToInput(const std::string& portName) const;

    jack_client_t* mClient = nullptr;
    jack_port_t* mInput = nullptr;
    MIDINotifyBlock mNotify;
    MIDIReceiveBlock mReceive;
    MessageRing<kRingBytes> mIncoming;
    MIDIDropCounts mDrops;
    uint64_t mDropsReported = 0; // MIDI thread only
    double mLastDropReport = 0.0; // MIDI thread only
    sem_t mWake;
    std::atomic<bool> mStop{false};
    std::mutex mLock; // guards the registrations and the references
    std::deque<Registration> mRegistrations;
    std::map<std::string, MIDIObjectRef> mReferences;
    std::map<MIDIObjectRef, std::string> mNames;
    MIDIObjectRef mLastReference = 0;
    std::thread mThread;
};

} // namespace mirel::host
