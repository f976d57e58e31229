// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A small LV2 host for one plug-in instance, as a real host drives it through lilv: every port
// connected to a buffer of its own, control values set by symbol, tempo and MIDI sent through
// the atom input, the audio cut into blocks of any length, and state saved and restored. Its
// worker does what a run scheduled once the run is over (where jalv's worker thread would) and
// hands the responses back before the next run.

#include "kernel/CurveData.h"
#include "support/LV2World.h"

#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::test {

/// Audio, one vector per channel.
using Signal = std::vector<std::vector<float>>;

/// What the host tells the plug-in at instantiation.
struct HostSettings {
    double sampleRate = 44100.0;
    std::optional<int32_t> maxBlockLength;
    std::optional<int32_t> nominalBlockLength;
    /// One buffer for the atom input and the notify output, as some hosts hand it over.
    bool sharedAtomBuffer = false;
    /// The worker feature, as jalv, Ardour and Carla offer it (lv2apply does not).
    bool worker = true;
};

/// Packets of the worker's requests or responses, each a size and its bytes, in a fixed buffer
/// as a host's ring: adding one allocates nothing.
class WorkerQueue {
public:
    /// False when the packet does not fit.
    bool push(uint32_t size, const void* data);
    /// Calls `use(size, data)` for each packet in order and empties the queue.
    template <typename Use>
    void drain(Use&& use) {
        for (size_t offset = 0; offset < mUsed;) {
            uint32_t size = 0;
            std::memcpy(&size, mBytes.data() + offset, sizeof(size));
            use(size, mBytes.data() + offset + sizeof(uint64_t));
            offset += sizeof(uint64_t) + (size + sizeof(uint64_t) - 1) / sizeof(uint64_t) * sizeof(uint64_t);
        }
        mUsed = 0;
    }

private:
    /// jalv's ring size.
    alignas(uint64_t) std::array<uint8_t, 4096> mBytes{};
    size_t mUsed = 0;
};

/// `frames` frames of reproducible noise in each of `channels` channels.
Signal noise(uint32_t channels, uint32_t frames, uint32_t seed = 1);

class PluginHost {
public:
    /// The most frames one `run` may have here.
    static constexpr uint32_t kBufferFrames = 8192;

    /// Instantiates and activates the plug-in, every control at its default.
    PluginHost(LV2World& world, std::string_view uri, HostSettings settings = {});
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    const LilvPlugin* plugin() const { return mPlugin; }
    uint32_t channels() const { return mChannels; }

    void set(std::string_view symbol, float value);
    /// Every port's control value by port index (unused for audio and atom ports).
    std::vector<float>& controls() { return mControls; }
    float get(std::string_view symbol) const;

    /// Events for the start of the next run.
    void sendTempo(float beatsPerMinute);
    void sendMidiNoteOn();
    /// Any atom (an editor's message) for the start of the next run; copied, nothing allocated.
    void sendAtom(const LV2_Atom& atom);

    /// The deactivate and activate a host does when playback restarts.
    void reactivate();
    /// One run of `frames` frames over the host's current buffers, then the worker's work.
    void run(uint32_t frames);
    /// The render thread's part of `run`: the worker's responses, the run, its end.
    void runAudio(uint32_t frames);
    /// The worker thread's part: the requests the runs scheduled.
    void doWork();
    /// `input` through the plug-in in runs of `blockFrames` frames (the last one shorter).
    Signal process(const Signal& input, uint32_t blockFrames);

    /// The atom output as the plug-in left it.
    const LV2_Atom_Sequence& notifyOutput() const {
        return *reinterpret_cast<const LV2_Atom_Sequence*>(mSharedAtomBuffer ? mControlInput.data() : mNotify.data());
    }

    /// The curve in the state the plug-in saves, read as JSON.
    std::vector<CurvePoint> savedCurve();
    /// The curve property's text as the plug-in saves it.
    std::string savedCurveText();
    /// Restores a state that holds only `text` as the curve property.
    void restoreCurveText(const std::string& text);
    /// A host's snapshot: port values and the plug-in's state. Free with lilv_state_free.
    LilvState* saveState();
    /// Restores a snapshot; returns how many port values it set.
    int restoreState(const LilvState* state);

    UridMap& urids() { return mWorld.urids; }

private:
    void connectPorts();
    void writeControlInput();

    LV2World& mWorld;
    const LilvPlugin* mPlugin;
    uint32_t mChannels;
    LilvInstance* mInstance = nullptr;
    std::vector<LV2_Options_Option> mOptions;
    int32_t mBlockLengths[2]{};
    bool mSharedAtomBuffer;

    std::vector<float> mControls;                    // one value per port (audio ports unused)
    std::vector<std::vector<float>> mAudioIn, mAudioOut;
    std::array<uint64_t, 1024> mControlInput{};      // 8 KiB, 64-bit aligned atoms
    std::array<uint64_t, 1024> mNotify{};
    LV2_Atom_Forge mForge{};
    LV2_Worker_Schedule mSchedule{this, nullptr};
    const LV2_Worker_Interface* mWorker = nullptr;
    WorkerQueue mRequests, mResponses;
    std::optional<float> mPendingTempo;
    bool mPendingNote = false;
    std::array<uint64_t, 1024> mPendingAtoms{};
    size_t mPendingAtomBytes = 0;
    LV2_URID mAtomFloat, mAtomChunk, mTimePosition, mBeatsPerMinute, mMidiEvent;
};

/// Parses the curve text of the plug-in's state; empty when it is not a list of points.
std::vector<CurvePoint> curveFromText(std::string_view text);

} // namespace mirel::test
