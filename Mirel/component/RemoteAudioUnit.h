// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// An audio unit instantiated out of process: the plug-in runs in a bridge process of ours
// (mirel-bridge); audio crosses through shared memory, control messages through a socket. The
// host's render thread never waits for the bridge longer than the deadline it gives: a late
// block is silence and counts as an overrun. The bridge's end (a crash, a kill, or no answer
// to the watchdog within its deadline) invalidates the instance.

#include "bridge/BridgeSharedBlock.h"
#include "component/ComponentManager.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mirel::host {

/// A control input of the bridged plug-in, as the generic parameter view shows it.
struct RemoteParameter {
    uint32_t port = 0;
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float value = 0.0f;
};

struct RemoteAudioUnitSettings {
    std::filesystem::path bridgeProgram;
    double sampleRate = 44100.0;
    /// X window the plug-in's editor is embedded in; 0 for none.
    unsigned long editorParent = 0;
    bool logMIDI = false;
    /// The editor's device pixels per point, the host window's.
    double editorScale = 1.0;
};

class RemoteAudioUnit {
public:
    /// Called once on the unit's own thread: whether loading succeeded.
    using LoadedHandler = std::function<void(bool loaded)>;
    /// Called at most once on the unit's own thread when the instance is invalidated.
    using InvalidatedHandler = std::function<void()>;

    static constexpr int kLoadTimeoutMilliseconds = 20000;
    static constexpr int kWatchdogIntervalMilliseconds = 250;
    static constexpr int kWatchdogDeadlineMilliseconds = 2000;
    /// More control inputs than any plug-in has: a bridge announcing more is refused.
    static constexpr size_t kMostParameters = 4096;

    /// Starts the bridge for `component`; loading finishes later, on the unit's thread.
    RemoteAudioUnit(const AudioComponent& component, RemoteAudioUnitSettings settings, LoadedHandler onLoaded,
                    InvalidatedHandler onInvalidated);
    /// Asks the bridge to end, and ends it when it does not.
    ~RemoteAudioUnit();
    RemoteAudioUnit(const RemoteAudioUnit&) = delete;
    RemoteAudioUnit& operator=(const RemoteAudioUnit&) = delete;

    const AudioComponent& component() const { return mComponent; }
    bool isValid() const { return mValid.load(std::memory_order_acquire); }
    bool hasEditor() const { return mHasEditor.load(std::memory_order_acquire); }
    uint32_t channels() const { return kMaxBridgeChannels; }
    std::vector<RemoteParameter> parameters() const;
    pid_t bridgeProcess() const { return mBridge; }

    /// Render thread: `frames` (at most kBridgeMaxFrames) of every channel of `input`
    /// through the plug-in into `output`, waiting at most `deadlineSeconds`. False, and
    /// `output` untouched, when the answer did not come in time or the instance is gone.
    bool render(const float* const* input, float* const* output, uint32_t frames, double deadlineSeconds) noexcept;
    /// Render thread: false while the bridge is still busy with a block that came too late
    /// (a block handed over now would be lost, and counts as an overrun).
    bool readyForBlock() noexcept;
    uint64_t overruns() const { return mOverruns.load(std::memory_order_relaxed); }

    /// Any one thread at a time (the MIDI thread): MIDI 1.0 bytes for the effect's next block;
    /// false, and counted, when they do not fit the bridge's queue now.
    bool scheduleMIDI(uint8_t cable, const uint8_t* bytes, uint32_t size) noexcept;
    uint64_t midiDropped() const { return mMIDIDropped.load(std::memory_order_relaxed); }

    /// Main thread: a new value for control input `port`.
    void setParameter(uint32_t port, float value);

private:
    void startBridge(const RemoteAudioUnitSettings& settings);
    void serve(LoadedHandler onLoaded, InvalidatedHandler onInvalidated);
    bool awaitLoaded();
    void watch();
    /// Takes one message of the bridge; false (and the reason said) when it is not one it
    /// can send.
    bool handleMessage(const std::string& text);
    /// Ends the bridge process; its socket closes next, which ends the session.
    void endBridge();
    void reapBridge();

    AudioComponent mComponent;
    BridgeSharedBlock* mShared = nullptr;
    int mSharedMemory = -1;
    int mSocket = -1;
    pid_t mBridge = -1;
    std::atomic<bool> mValid{false};
    std::atomic<bool> mHasEditor{false};
    std::atomic<bool> mClosing{false};
    std::atomic<uint64_t> mOverruns{0};
    std::atomic<uint64_t> mMIDIDropped{0};
    /// Set by the render thread when the shared block holds an answer never asked for.
    std::atomic<bool> mSharedBlockDamaged{false};
    uint64_t mLastRequest = 0; // render thread only
    mutable std::mutex mParametersLock;
    std::vector<RemoteParameter> mParameters;
    bool mLoadAnswered = false;
    bool mLoaded = false;
    uint64_t mLastPong = 0;
    std::thread mThread;
};

} // namespace mirel::host
