// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The plug-in inside the bridge process: one lilv instance, run on a render thread of the
// bridge whenever the host application hands over a block through the shared memory, and
// without frames a few times a second while it hands over none. Control
// values, the editor's messages and MIDI reach the run through lock-free hand-offs; what the
// plug-in tells its editor leaves the same way.

#include "bridge/BridgeSharedBlock.h"
#include "bridge/MessageRing.h"
#include "lv2host/PluginInstance.h"
#include "lv2host/PluginPorts.h"
#include "lv2host/UridMap.h"

#include <lilv/lilv.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mirel::host {

/// A control input as the host application's generic parameter view shows it.
struct BridgedParameter {
    uint32_t port = 0;
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
};

class BridgedPlugin {
public:
    static constexpr uint32_t kEditorRingBytes = 1u << 16;
    using EditorRing = MessageRing<kEditorRingBytes>;

    /// Instantiates and activates `plugin` at `sampleRate`; throws std::runtime_error when the
    /// plug-in gives no instance or has more audio channels than the bridge carries.
    BridgedPlugin(LilvWorld* world, const LilvPlugin* plugin, double sampleRate, BridgeSharedBlock& shared);
    ~BridgedPlugin();
    BridgedPlugin(const BridgedPlugin&) = delete;
    BridgedPlugin& operator=(const BridgedPlugin&) = delete;

    /// Starts answering the host's blocks on the bridge's render thread.
    void start();
    /// Ends the render thread (the host's last request is answered first).
    void stop();

    const LilvPlugin* plugin() const { return mPlugin; }
    lv2host::UridMap& urids() { return mUrids; }
    uint32_t channels() const { return mInstance->outputChannels(); }
    std::vector<BridgedParameter> parameters() const;
    std::optional<uint32_t> notifyPort() const { return mNotifyPort; }

    /// Any thread: the value the next run gives control input `port`.
    void setControl(uint32_t port, float value);
    float control(uint32_t port) const { return mControls[port].load(std::memory_order_relaxed); }
    size_t portCount() const { return mControls.size(); }

    /// The editor's side: an atom for the plug-in's atom input, and what the plug-in sent back.
    bool sendAtom(const void* atom, uint32_t size) { return mToPlugin.push({0, 0, size}, atom); }
    bool takeFromPlugin(RingMessageHeader& header, void* body) { return mToEditor.pop(header, body); }
    /// MIDI messages the render thread put into the plug-in's input, for the bridge's log.
    bool takeDeliveredMIDI(RingMessageHeader& header, void* body) { return mDeliveredMIDI.pop(header, body); }
    /// Any thread: what the render thread found damaged in the host's shared block (then it
    /// answers no more blocks), or null.
    const char* sharedBlockDamage() const { return mSharedBlockDamage.load(std::memory_order_acquire); }

private:
    void audioThread();
    void answer(uint32_t frames);
    void runWithoutFrames();
    /// The run's atom input: MIDI and the editor's messages.
    void prepareRun();
    void addEvents(LV2_Atom_Sequence& sequence, uint32_t capacity);
    /// False when the event does not fit the sequence.
    bool appendEvent(LV2_Atom_Sequence& sequence, uint32_t capacity, uint32_t type, const void* body, uint32_t size);
    void forwardNotifications();

    LilvWorld* mWorld;
    const LilvPlugin* mPlugin;
    BridgeSharedBlock& mShared;
    lv2host::UridMap mUrids;
    lv2host::PluginPorts mPorts;
    std::unique_ptr<lv2host::PluginInstance> mInstance;
    std::vector<std::atomic<float>> mControls;
    std::optional<uint32_t> mEventInputPort;
    std::optional<uint32_t> mNotifyPort;
    LV2_URID mMidiEvent = 0;
    LV2_URID mEventTransfer = 0;
    LV2_URID mAtomSequence = 0;
    EditorRing mToPlugin;
    EditorRing mToEditor;
    MessageRing<kBridgeMIDIRingBytes> mDeliveredMIDI;
    alignas(8) uint8_t mEventScratch[kEditorRingBytes / 4 + 64]{};
    std::atomic<const char*> mSharedBlockDamage{nullptr};
    std::thread mThread;
    bool mRunning = false;
};

} // namespace mirel::host
