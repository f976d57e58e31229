// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// One instance of any LV2 plug-in, driven the way a host drives it through lilv: every port
// connected to a buffer of its own (or audio outputs sharing input buffers, as LV2 allows),
// controls set by port index, tempo and MIDI sent through the atom inputs, audio cut into
// blocks of any length, and state saved and restored through the plug-in's state interface.

#include "lv2host/HostOffer.h"
#include "lv2host/HostWorker.h"
#include "lv2host/MidiSource.h"
#include "lv2host/PluginPorts.h"
#include "lv2host/StatePaths.h"
#include "lv2host/UridMap.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirel::lv2host {

/// Audio, one vector per channel.
using Signal = std::vector<std::vector<float>>;

struct InstanceSettings {
    explicit InstanceSettings(double rate = 44100.0, uint32_t maxBlock = 4096) : sampleRate(rate), maxBlockLength(maxBlock) {}

    double sampleRate;
    uint32_t maxBlockLength; // also the most frames one `run` may have
    /// The block length of every run for a plug-in that requires a fixed (or power-of-2) one.
    uint32_t nominalBlockLength = 512;
    /// Where state:makePath puts a plug-in's files; empty: the system's temporary folder.
    std::string stateFolder;
    /// Called after every run of `process`, on the calling thread (a host's sign of progress).
    std::function<void()> afterRun;
};

/// How the audio outputs are connected. LV2 lets a host hand an output the buffer of an input
/// unless the plug-in declares lv2:inPlaceBroken.
enum class BufferAliasing {
    separate,
    inPlace,      // output c shares input c's buffer
    crossAliased, // output c shares input c+1's buffer (the next channel's, round)
};

/// No instance; the message says why when the library tells (the loader's reason, a missing
/// descriptor), else that instantiate() gave none at that rate.
struct InstantiationFailed : std::runtime_error {
    InstantiationFailed(const LilvPlugin* plugin, double sampleRate);
};

/// One property of a plug-in's saved state, as the plug-in stored it.
struct StateProperty {
    uint32_t key = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> value;
};

/// What a host keeps of an instance: its control input values and its state properties.
struct PluginState {
    std::vector<float> controls; // one per port; only control inputs matter
    std::vector<StateProperty> properties;
};

class PluginInstance {
public:
    /// Instantiates (throws InstantiationFailed when the plug-in gives no instance) with the
    /// features `offer` names, connects every port to a buffer of its own (the atom ports to
    /// one when `offer` says so) and sets the controls to their start values. Not active.
    PluginInstance(const LilvPlugin* plugin, const PluginPorts& ports, UridMap& urids, InstanceSettings settings,
                   HostOffer offer = {});
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    void activate();
    void deactivate();

    /// Connects every port again: audio outputs as `aliasing` says, optional ports left
    /// unconnected (null) unless `optionalPorts`. With `freshBuffers` every buffer moves to new
    /// storage first, as a host that reallocates its buffers does.
    void connect(BufferAliasing aliasing, bool optionalPorts = true, bool freshBuffers = false);

    float& control(uint32_t portIndex) { return mControls[portIndex]; }
    float control(uint32_t portIndex) const { return mControls[portIndex]; }
    /// Every port's control value by port index (unused for the other ports).
    std::vector<float>& controls() { return mControls; }
    void setStartControls();
    /// A time:Position with this tempo on every sequence input, at the start of the next run.
    void queueTempo(float beatsPerMinute) { mPendingTempo = beatsPerMinute; }
    /// MIDI for the inputs that take it, from `source` (which outlives the instance), or none.
    void setMidiSource(const MidiSource* source) { mMidiSource = source; }
    /// Any atom (an editor's message) on every sequence input at the start of the next run;
    /// copied, nothing allocated. False when the next run's atoms are full.
    bool queueAtom(const LV2_Atom& atom);

    /// One run of `frames` frames over the current buffers: `prepareRun` writes the atom
    /// inputs and hands the atom outputs their capacity, `runPrepared` is what runs on the
    /// render thread (the plug-in's run, its worker responses and end_run), `performWork` the
    /// worker's part off the render thread. `run` does the work its run scheduled before the
    /// responses are handed back, as a worker thread that is never late would.
    void run(uint32_t frames);
    void prepareRun(uint32_t frames = 0);
    void runPrepared(uint32_t frames);
    void performWork() { mWorker.performWork(); }
    /// The frames a run may have when the host wants `frames`: the fixed block length for a
    /// plug-in that requires one.
    uint32_t runLength(uint32_t frames) const { return mFixedBlockLength != 0 ? mFixedBlockLength : frames; }

    /// `input` through the plug-in in runs of the lengths in `blockFrames`, taken in turn and
    /// again from the first; each run copies the input in and the output out. A plug-in that
    /// requires a fixed block length runs in blocks of that length whatever the wanted ones,
    /// its output one block late (as from a host that collects input for whole blocks).
    Signal process(const Signal& input, std::span<const uint32_t> blockFrames);
    Signal process(const Signal& input, uint32_t blockFrames);

    /// Where the plug-in reads audio input channel `channel` from (the longest block's frames).
    float* inputBuffer(uint32_t channel) { return mPortBuffers[mPorts.audioInputs[channel]].data(); }
    /// Where the plug-in writes audio output channel `channel`.
    const float* outputBuffer(uint32_t channel) const { return mOutputs[channel]; }
    /// The buffer of atom port `portIndex`, for a host that adds its own events to an input
    /// after `prepareRun` and reads what the plug-in wrote to an output; and its size in bytes.
    LV2_Atom_Sequence* atomSequence(uint32_t portIndex) {
        return reinterpret_cast<LV2_Atom_Sequence*>(mAtomBuffers[portIndex].data());
    }
    uint32_t atomBufferBytes(uint32_t portIndex) const { return uint32_t(mAtomBuffers[portIndex].size() * sizeof(uint64_t)); }
    /// What the plug-in wrote to atom output `portIndex` in the last run, wherever it is connected.
    const LV2_Atom_Sequence& atomOutput(uint32_t portIndex) const;
    uint32_t inputChannels() const { return uint32_t(mPorts.audioInputs.size()); }
    uint32_t outputChannels() const { return uint32_t(mPorts.audioOutputs.size()); }
    const PluginPorts& ports() const { return mPorts; }

    bool hasStateInterface() const { return stateInterface() != nullptr; }
    PluginState saveState();
    /// Restores the control values and hands the plug-in these properties.
    LV2_State_Status restoreState(const PluginState& state);
    LV2_State_Status restoreProperties(const std::vector<StateProperty>& properties);

    UridMap& urids() { return mUrids; }
    LilvInstance* lilvInstance() const { return mInstance; }
    const LV2_Feature* const* features() const { return mFeatures.data(); }

private:
    const LV2_State_Interface* stateInterface() const;
    void makeFeatures();
    void makeOptions();
    void* atomBufferFor(const PortInfo& port);
    void writePendingAtoms();
    Signal processFixed(const Signal& input);
    void makeBuffers();
    void writeSequence(std::vector<uint64_t>& buffer, const PortInfo& port, uint32_t frames);
    float* outputBufferFor(uint32_t channel, BufferAliasing aliasing);

    const LilvPlugin* mPlugin;
    const PluginPorts& mPorts;
    UridMap& mUrids;
    InstanceSettings mSettings;
    HostOffer mOffer;

    // Host features; they outlive the instance.
    int32_t mMinBlockLength = 0;
    int32_t mMaxBlockLength;
    float mSampleRateOption;
    std::vector<LV2_Options_Option> mOptions;
    int32_t mNominalBlockLength;
    int32_t mSequenceSize;
    LV2_Log_Log mLog{};
    HostWorker mWorker;
    StatePaths mStatePaths;
    uint32_t mFixedBlockLength = 0; // 0: any length
    // Input waiting for a whole fixed block, output waiting to be handed back.
    Signal mPendingInput, mPendingOutput;
    size_t mPendingFrames = 0;
    std::vector<LV2_Feature> mFeatureStorage;
    std::vector<const LV2_Feature*> mFeatures;

    LilvInstance* mInstance = nullptr;
    bool mActive = false;

    std::vector<float> mControls;                // one per port
    std::vector<std::vector<float>> mPortBuffers; // audio and CV ports, one per port
    std::vector<std::vector<uint64_t>> mAtomBuffers;
    std::vector<float*> mOutputs; // where each audio output writes, by channel
    std::vector<bool> mConnected;

    LV2_Atom_Forge mForge{};
    std::optional<float> mPendingTempo;
    const MidiSource* mMidiSource = nullptr;
    std::array<uint64_t, 1024> mPendingAtoms{}; // 8 KiB of 64-bit aligned atoms
    size_t mPendingAtomBytes = 0;
    std::optional<uint32_t> mSharedAtomInput; // the atom input whose buffer the outputs share
    uint64_t mFramesSinceActivation = 0;
    LV2_URID mAtomChunk, mAtomFloat, mTimePosition, mBeatsPerMinute;
};

} // namespace mirel::lv2host
