// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A small LV2 host for one plug-in instance, as a real host drives it through lilv: every port
// connected to a buffer of its own, control values set by symbol, tempo and MIDI sent through
// the atom input, the audio cut into blocks of any length, and state saved and restored.

#include "kernel/CurveData.h"
#include "support/LV2World.h"

#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>

#include <array>
#include <cstdint>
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
    /// One run of `frames` frames over the host's current buffers.
    void run(uint32_t frames);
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
    std::optional<float> mPendingTempo;
    bool mPendingNote = false;
    std::array<uint64_t, 1024> mPendingAtoms{};
    size_t mPendingAtomBytes = 0;
    LV2_URID mAtomFloat, mAtomChunk, mTimePosition, mBeatsPerMinute, mMidiEvent;
};

/// Parses the curve text of the plug-in's state; empty when it is not a list of points.
std::vector<CurvePoint> curveFromText(std::string_view text);

} // namespace mirel::test
