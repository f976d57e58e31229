// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "bridge/BridgedPlugin.h"

#include "bridge/LibraryLoadError.h"
#include "lv2host/LilvPointers.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <stdexcept>

namespace mirel::host {

namespace {

std::optional<uint32_t> firstAtomPort(const lv2host::PluginPorts& ports, bool input) {
    for (const lv2host::PortInfo& port : ports.all)
        if (port.kind == lv2host::PortKind::atom && port.input == input && port.sequence) return port.index;
    return std::nullopt;
}

/// The render thread's real-time priority: the application's audio callback sleeps on this thread's
/// answer within the device's deadline, so a busy machine must not keep it waiting. Below JACK's
/// own default priority (10), so the server and its clients come first.
constexpr int kAudioThreadPriority = 9;

/// Asks for real-time scheduling of the calling thread. Without the right to it (no rtprio limit)
/// the thread keeps normal scheduling and the application's bounded wait still holds.
void requestRealtimeScheduling() {
    sched_param parameters{};
    parameters.sched_priority = kAudioThreadPriority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
}

/// While the application hands over no blocks (its playback stopped), the plug-in is run without
/// frames this often, so that what its editor asks is answered meanwhile.
constexpr long kIdleRunNanoseconds = 50'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;

/// Waits for the semaphore, through interruptions by signals, until the idle run is due; false
/// when it came first.
bool waitForUntilIdleRun(sem_t& semaphore) {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += kIdleRunNanoseconds;
    if (deadline.tv_nsec >= kNanosecondsPerSecond) {
        deadline.tv_nsec -= kNanosecondsPerSecond;
        ++deadline.tv_sec;
    }
    while (sem_timedwait(&semaphore, &deadline) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

} // namespace

BridgedPlugin::BridgedPlugin(LilvWorld* world, const LilvPlugin* plugin, double sampleRate, BridgeSharedBlock& shared)
    : mWorld(world), mPlugin(plugin), mShared(shared), mPorts(lv2host::describePorts(world, plugin)) {
    if (mPorts.audioInputs.size() > kMaxBridgeChannels || mPorts.audioOutputs.size() > kMaxBridgeChannels ||
        mPorts.audioOutputs.empty())
        throw std::runtime_error("the plug-in has audio channels the bridge does not carry");
    try {
        lv2host::HostOffer offer;
        offer.worker = false; // the bridge has no worker thread
        mInstance = std::make_unique<lv2host::PluginInstance>(plugin, mPorts, mUrids,
                                                              lv2host::InstanceSettings{sampleRate, kBridgeMaxFrames}, offer);
    } catch (const lv2host::InstantiationFailed&) {
        // A library that does not load gives no instance either: its reason says more.
        if (const auto reason = libraryLoadError(plugin)) throw std::runtime_error("its library does not load: " + *reason);
        throw;
    }
    mControls = std::vector<std::atomic<float>>(mPorts.all.size());
    for (const uint32_t port : mPorts.controlInputs) mControls[port].store(mInstance->control(port));
    mEventInputPort = firstAtomPort(mPorts, true);
    mNotifyPort = firstAtomPort(mPorts, false);
    mMidiEvent = mUrids.map(LV2_MIDI__MidiEvent);
    mEventTransfer = mUrids.map(LV2_ATOM__eventTransfer);
    mAtomSequence = mUrids.map(LV2_ATOM__Sequence);
    mInstance->activate();
}

BridgedPlugin::~BridgedPlugin() { stop(); }

void BridgedPlugin::start() {
    if (mRunning) return;
    mRunning = true;
    mThread = std::thread([this] { audioThread(); });
}

void BridgedPlugin::stop() {
    if (!mRunning) return;
    mShared.quit.store(true);
    sem_post(&mShared.requestReady);
    mThread.join();
    mRunning = false;
}

std::vector<BridgedParameter> BridgedPlugin::parameters() const {
    std::vector<BridgedParameter> result;
    for (const uint32_t index : mPorts.settableControls()) {
        const lv2host::PortInfo& info = mPorts.all[index];
        const LilvPort* port = lilv_plugin_get_port_by_index(mPlugin, index);
        const lv2host::Node name(lilv_port_get_name(mPlugin, port));
        const float minimum = std::isnan(info.minimum) ? 0.0f : info.minimum;
        const float maximum = std::isnan(info.maximum) ? 1.0f : info.maximum;
        result.push_back({index, name ? lilv_node_as_string(name.get()) : info.symbol, minimum, maximum, info.startValue()});
    }
    return result;
}

void BridgedPlugin::setControl(uint32_t port, float value) {
    if (port >= mControls.size() || !mPorts.all[port].input || mPorts.all[port].kind != lv2host::PortKind::control) return;
    mControls[port].store(mPorts.all[port].limited(value), std::memory_order_relaxed);
}

void BridgedPlugin::audioThread() {
    requestRealtimeScheduling();
    while (true) {
        const bool requested = waitForUntilIdleRun(mShared.requestReady);
        if (mShared.quit.load()) return;
        if (!requested) {
            runWithoutFrames();
            continue;
        }
        if (mSharedBlockDamage.load(std::memory_order_relaxed)) continue;
        const uint64_t sequence = mShared.requestSequence.load(std::memory_order_acquire);
        const uint32_t frames = mShared.frames.load(std::memory_order_relaxed);
        if (frames > kBridgeMaxFrames) {
            mSharedBlockDamage.store("a request for more frames than it holds", std::memory_order_release);
            continue;
        }
        answer(frames);
        mShared.responseSequence.store(sequence, std::memory_order_release);
        sem_post(&mShared.responseReady);
    }
}

void BridgedPlugin::answer(uint32_t frames) {
    for (const uint32_t port : mPorts.controlInputs) mInstance->control(port) = mControls[port].load(std::memory_order_relaxed);
    for (uint32_t channel = 0; channel < mInstance->inputChannels(); ++channel)
        std::copy_n(mShared.input[channel], frames, mInstance->inputBuffer(channel));
    prepareRun();
    mInstance->runPrepared(frames);
    for (uint32_t channel = 0; channel < kMaxBridgeChannels; ++channel) {
        const uint32_t source = std::min(channel, mInstance->outputChannels() - 1);
        std::copy_n(mInstance->outputBuffer(source), frames, mShared.output[channel]);
    }
    forwardNotifications();
}

// The editor's messages in, the plug-in's out; no audio moves and the shared block is untouched.
void BridgedPlugin::runWithoutFrames() {
    prepareRun();
    mInstance->runPrepared(0);
    forwardNotifications();
}

void BridgedPlugin::prepareRun() {
    mInstance->prepareRun();
    if (!mEventInputPort) return;
    const uint32_t capacity = mInstance->atomBufferBytes(*mEventInputPort) - uint32_t(sizeof(LV2_Atom));
    addEvents(*mInstance->atomSequence(*mEventInputPort), capacity);
}

bool BridgedPlugin::appendEvent(LV2_Atom_Sequence& sequence, uint32_t capacity, uint32_t type, const void* body,
                                uint32_t size) {
    auto* event = reinterpret_cast<LV2_Atom_Event*>(mEventScratch);
    if (sizeof(LV2_Atom_Event) + size > sizeof mEventScratch) return false;
    event->time.frames = 0;
    event->body.type = type;
    event->body.size = size;
    std::memcpy(event + 1, body, size);
    return lv2_atom_sequence_append_event(&sequence, capacity, event) != nullptr;
}

void BridgedPlugin::addEvents(LV2_Atom_Sequence& sequence, uint32_t capacity) {
    alignas(8) uint8_t body[kEditorRingBytes / 4];
    RingMessageHeader header;
    while (mToPlugin.pop(header, body)) {
        if (header.size < sizeof(LV2_Atom)) continue;
        const auto* atom = reinterpret_cast<const LV2_Atom*>(body);
        appendEvent(sequence, capacity, atom->type, atom + 1, std::min<uint32_t>(atom->size, header.size - sizeof(LV2_Atom)));
    }
    RingTake taken = RingTake::empty;
    while ((taken = mShared.midi.take(header, body)) == RingTake::message) {
        if (!appendEvent(sequence, capacity, mMidiEvent, body, header.size)) {
            mShared.midiMessagesDropped.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        mShared.midiMessagesDelivered.fetch_add(1, std::memory_order_relaxed);
        mDeliveredMIDI.push(header, body);
    }
    if (taken == RingTake::damaged) mSharedBlockDamage.store("its MIDI queue", std::memory_order_release);
}

void BridgedPlugin::forwardNotifications() {
    if (!mNotifyPort) return;
    const LV2_Atom_Sequence* sequence = mInstance->atomSequence(*mNotifyPort);
    if (sequence->atom.type != mAtomSequence) return; // the plug-in wrote nothing this run
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
        mToEditor.push({*mNotifyPort, mEventTransfer, uint32_t(lv2_atom_total_size(&event->body))}, &event->body);
    }
}

} // namespace mirel::host
