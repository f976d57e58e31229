// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "midi/JackMIDIServices.h"

#include "midi/AlsaSequencerMIDIServices.h"

#include <jack/midiport.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace mirel::host {

namespace {

std::vector<std::string> portNames(jack_client_t* client) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    for (const char** each = ports; each && *each; ++each) names.emplace_back(*each);
    jack_free(ports);
    return names;
}

} // namespace

bool JackMIDIServices::serverRuns() {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("mirel-probe", JackNoStartServer, &status);
    if (probe == nullptr) return false;
    jack_client_close(probe);
    return true;
}

JackMIDIServices::JackMIDIServices() { sem_init(&mWake, 0, 0); }

JackMIDIServices::~JackMIDIServices() {
    if (mClient) {
        jack_deactivate(mClient);
        jack_client_close(mClient);
    }
    mStop.store(true);
    sem_post(&mWake);
    if (mThread.joinable()) mThread.join();
    sem_destroy(&mWake);
}

bool JackMIDIServices::createClient(const std::string& name, MIDINotifyBlock notify) {
    jack_status_t status{};
    mClient = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (mClient == nullptr) return false;
    mNotify = std::move(notify);
    jack_set_port_registration_callback(mClient, portRegistered, this);
    jack_set_process_callback(mClient, process, this);
    mThread = std::thread([this] { midiThread(); });
    return true;
}

bool JackMIDIServices::createInputPort(const std::string& name, MIDIProtocolID, MIDIReceiveBlock receive) {
    // JACK carries MIDI 1.0 bytes whatever protocol is asked for; the receive callback gets
    // them as they are.
    mReceive = std::move(receive);
    mInput = jack_port_register(mClient, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    return mInput != nullptr && jack_activate(mClient) == 0;
}

bool JackMIDIServices::isForeignSource(const jack_port_t* port) const {
    return port != nullptr && (jack_port_flags(port) & JackPortIsOutput) != 0 &&
           std::strcmp(jack_port_type(port), JACK_DEFAULT_MIDI_TYPE) == 0 && !jack_port_is_mine(mClient, port);
}

MIDIObjectRef JackMIDIServices::referenceFor(const std::string& portName) {
    std::lock_guard lock(mLock);
    const auto found = mReferences.find(portName);
    if (found != mReferences.end()) return found->second;
    mReferences[portName] = ++mLastReference;
    mNames[mLastReference] = portName;
    return mLastReference;
}

std::vector<MIDIObjectRef> JackMIDIServices::sources() {
    std::vector<MIDIObjectRef> result;
    for (const std::string& name : portNames(mClient))
        if (isForeignSource(jack_port_by_name(mClient, name.c_str()))) result.push_back(referenceFor(name));
    return result;
}

bool JackMIDIServices::connectSource(MIDIObjectRef source) {
    std::string name;
    {
        std::lock_guard lock(mLock);
        const auto found = mNames.find(source);
        if (found == mNames.end()) return false;
        name = found->second;
    }
    const int result = jack_connect(mClient, name.c_str(), jack_port_name(mInput));
    return result == 0 || result == EEXIST;
}

bool JackMIDIServices::disconnectSource(MIDIObjectRef source) {
    std::string name;
    {
        std::lock_guard lock(mLock);
        const auto found = mNames.find(source);
        if (found == mNames.end()) return false;
        name = found->second;
    }
    // A source that went away took its connection with it, and the server may drop that of a
    // closing one at any moment, also while it is asked to: only a connection that outlives a
    // refused disconnection is a failure.
    if (!connectedToInput(name)) return true;
    return jack_disconnect(mClient, name.c_str(), jack_port_name(mInput)) == 0 || !connectedToInput(name);
}

bool JackMIDIServices::connectedToInput(const std::string& portName) const {
    return jack_port_by_name(mClient, portName.c_str()) != nullptr && jack_port_connected_to(mInput, portName.c_str()) != 0;
}

int JackMIDIServices::process(jack_nframes_t frames, void* self) {
    auto& services = *static_cast<JackMIDIServices*>(self);
    void* buffer = jack_port_get_buffer(services.mInput, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    const auto eventAt = [buffer](uint32_t index) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, index) != 0) return IncomingMIDIEvent{};
        return IncomingMIDIEvent{event.buffer, event.size};
    };
    // A period with drops wakes the MIDI thread too, to report them.
    const uint64_t droppedBefore = services.mDrops.total();
    if (takePeriodEvents(count, eventAt, services.mIncoming, services.mDrops) > 0 ||
        services.mDrops.total() != droppedBefore)
        sem_post(&services.mWake);
    return 0;
}

void JackMIDIServices::portRegistered(jack_port_id_t port, int registered, void* self) {
    auto& services = *static_cast<JackMIDIServices*>(self);
    const jack_port_t* handle = jack_port_by_id(services.mClient, port);
    if (handle == nullptr) return;
    Registration registration{jack_port_name(handle), services.isForeignSource(handle), registered != 0};
    {
        std::lock_guard lock(services.mLock);
        services.mRegistrations.push_back(std::move(registration));
    }
    sem_post(&services.mWake);
}

void JackMIDIServices::midiThread() {
    uint8_t bytes[MessageRing<kRingBytes>::kLargestBody];
    MIDIEventList list;
    while (!mStop.load()) {
        while (sem_wait(&mWake) != 0 && errno == EINTR) {
        }
        list.events.clear();
        RingMessageHeader header;
        while (mIncoming.pop(header, bytes)) list.events.push_back({AUEventSampleTimeImmediate, {bytes, bytes + header.size}});
        if (!list.events.empty() && mReceive) mReceive(list);
        reportDrops();
        std::deque<Registration> registrations;
        {
            std::lock_guard lock(mLock);
            registrations.swap(mRegistrations);
        }
        for (const Registration& registration : registrations) {
            if (!registration.isSource || !mNotify) continue;
            const MIDIObjectRef reference = referenceFor(registration.portName);
            mNotify({registration.added ? kMIDIMsgObjectAdded : kMIDIMsgObjectRemoved, kMIDIObjectType_Source, reference, 0});
        }
    }
}

void JackMIDIServices::reportDrops() {
    const uint64_t dropped = mDrops.total();
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (dropped == mDropsReported || now - mLastDropReport < kDropReportInterval) return;
    std::printf("MIDI input: %llu events dropped (%llu unreadable or empty, %llu too long, %llu while the queue was full)\n",
                static_cast<unsigned long long>(dropped),
                static_cast<unsigned long long>(mDrops.unreadable.load(std::memory_order_relaxed)),
                static_cast<unsigned long long>(mDrops.tooLong.load(std::memory_order_relaxed)),
                static_cast<unsigned long long>(mDrops.ringFull.load(std::memory_order_relaxed)));
    std::fflush(stdout);
    mDropsReported = dropped;
    mLastDropReport = now;
}

std::unique_ptr<MIDIServices> makeSystemMIDIServices() {
    if (JackMIDIServices::serverRuns()) return std::make_unique<JackMIDIServices>();
    if (AlsaSequencerMIDIServices::present()) return std::make_unique<AlsaSequencerMIDIServices>();
    return nullptr;
}

} // namespace mirel::host
