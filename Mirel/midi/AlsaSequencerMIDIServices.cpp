// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "midi/AlsaSequencerMIDIServices.h"

#include <poll.h>
#include <unistd.h>

#include <vector>

namespace mirel::host {

namespace {

constexpr unsigned kSourceCapabilities = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kPortBits = 8;
constexpr unsigned kPortMask = (1u << kPortBits) - 1;
constexpr size_t kLargestMessage = 1024;

MIDIObjectRef referenceOf(int client, int port) { return (MIDIObjectRef(client) << kPortBits) | MIDIObjectRef(port); }
int clientOf(MIDIObjectRef reference) { return int(reference >> kPortBits); }
int portOf(MIDIObjectRef reference) { return int(reference & kPortMask); }

} // namespace

bool AlsaSequencerMIDIServices::present() {
    snd_seq_t* probe = nullptr;
    if (snd_seq_open(&probe, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
    snd_seq_close(probe);
    return true;
}

AlsaSequencerMIDIServices::~AlsaSequencerMIDIServices() {
    if (mThread.joinable()) {
        const char stop = 0;
        (void)!write(mWake[1], &stop, 1);
        mThread.join();
    }
    for (const int end : mWake)
        if (end >= 0) close(end);
    if (mDecoder) snd_midi_event_free(mDecoder);
    if (mSequencer) snd_seq_close(mSequencer);
}

bool AlsaSequencerMIDIServices::createClient(const std::string& name, MIDINotifyBlock notify) {
    if (snd_seq_open(&mSequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
    snd_seq_set_client_name(mSequencer, name.c_str());
    mNotify = std::move(notify);
    return true;
}

bool AlsaSequencerMIDIServices::createInputPort(const std::string& name, MIDIProtocolID, MIDIReceiveBlock receive) {
    // The sequencer carries MIDI 1.0 events whatever protocol is asked for.
    mReceive = std::move(receive);
    mPort = snd_seq_create_simple_port(mSequencer, name.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (mPort < 0 || snd_midi_event_new(kLargestMessage, &mDecoder) < 0 || pipe(mWake) != 0) return false;
    snd_midi_event_no_status(mDecoder, 1);
    // Port announcements arrive as events of the system's announce port.
    snd_seq_connect_from(mSequencer, mPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    mThread = std::thread([this] { midiThread(); });
    return true;
}

bool AlsaSequencerMIDIServices::isSource(int client, int port) {
    if (client == SND_SEQ_CLIENT_SYSTEM || client == snd_seq_client_id(mSequencer)) return false;
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(mSequencer, client, port, info) < 0) return false;
    return (snd_seq_port_info_get_capability(info) & kSourceCapabilities) == kSourceCapabilities;
}

std::vector<MIDIObjectRef> AlsaSequencerMIDIServices::sources() {
    std::lock_guard lock(mLock);
    std::vector<MIDIObjectRef> found;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(mSequencer, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(mSequencer, port) >= 0)
            if (isSource(id, snd_seq_port_info_get_port(port))) found.push_back(referenceOf(id, snd_seq_port_info_get_port(port)));
    }
    mKnownSources.insert(found.begin(), found.end());
    return found;
}

bool AlsaSequencerMIDIServices::connectSource(MIDIObjectRef source) {
    std::lock_guard lock(mLock);
    return snd_seq_connect_from(mSequencer, mPort, clientOf(source), portOf(source)) >= 0;
}

bool AlsaSequencerMIDIServices::disconnectSource(MIDIObjectRef source) {
    std::lock_guard lock(mLock);
    // A source that went away took its subscription with it.
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(mSequencer, clientOf(source), portOf(source), info) < 0) return true;
    return snd_seq_disconnect_from(mSequencer, mPort, clientOf(source), portOf(source)) >= 0;
}

void AlsaSequencerMIDIServices::handle(const snd_seq_event_t& event, MIDIEventList& list) {
    if (event.type == SND_SEQ_EVENT_PORT_START || event.type == SND_SEQ_EVENT_PORT_EXIT) {
        const MIDIObjectRef reference = referenceOf(event.data.addr.client, event.data.addr.port);
        bool known = false;
        {
            std::lock_guard lock(mLock);
            if (event.type == SND_SEQ_EVENT_PORT_START && isSource(event.data.addr.client, event.data.addr.port))
                mKnownSources.insert(reference);
            known = mKnownSources.count(reference) != 0;
            if (event.type == SND_SEQ_EVENT_PORT_EXIT) mKnownSources.erase(reference);
        }
        if (known && mNotify)
            mNotify({event.type == SND_SEQ_EVENT_PORT_START ? kMIDIMsgObjectAdded : kMIDIMsgObjectRemoved,
                     kMIDIObjectType_Source, reference, 0});
        return;
    }
    unsigned char bytes[kLargestMessage];
    const long size = snd_midi_event_decode(mDecoder, bytes, sizeof bytes, &event);
    if (size > 0) list.events.push_back({AUEventSampleTimeImmediate, {bytes, bytes + size}});
}

void AlsaSequencerMIDIServices::midiThread() {
    std::vector<pollfd> waiting(size_t(snd_seq_poll_descriptors_count(mSequencer, POLLIN)) + 1);
    snd_seq_poll_descriptors(mSequencer, waiting.data(), unsigned(waiting.size() - 1), POLLIN);
    waiting.back() = {mWake[0], POLLIN, 0};
    while (true) {
        if (poll(waiting.data(), waiting.size(), -1) < 0) continue;
        if (waiting.back().revents != 0) return;
        MIDIEventList list;
        while (true) {
            snd_seq_event_t* event = nullptr;
            int read = 0;
            {
                std::lock_guard lock(mLock);
                read = snd_seq_event_input(mSequencer, &event);
            }
            if (read < 0 || event == nullptr) break;
            handle(*event, list);
        }
        if (!list.events.empty() && mReceive) mReceive(list);
    }
}

} // namespace mirel::host
