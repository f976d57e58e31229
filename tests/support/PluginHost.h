// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The LV2 tests' plug-in fixture: one `lv2host::PluginInstance` (the host our tools and the
// host application share), active, driven as a real host drives it through lilv, with the
// tests' conveniences on top: controls by symbol, the notify output, the saved curve's text and
// a host's lilv-state snapshots. The instance does the hosting itself: the features, the
// buffers, the connections, the runs and the worker.

#include "kernel/CurveData.h"
#include "lv2host/PluginInstance.h"
#include "support/LV2World.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::test {

/// Audio, one vector per channel.
using Signal = lv2host::Signal;

/// What the host tells the plug-in at instantiation.
struct HostSettings {
    double sampleRate = 44100.0;
    /// Announced with the minimum when given; without it the host announces no block bounds.
    std::optional<int32_t> maxBlockLength;
    std::optional<int32_t> nominalBlockLength;
    /// One buffer for the atom input and the notify output, as some hosts hand it over.
    bool sharedAtomBuffer = false;
    /// The worker feature, as jalv, Ardour and Carla offer it (lv2apply does not).
    bool worker = true;
};

/// `frames` frames of reproducible noise in each of `channels` channels.
Signal noise(uint32_t channels, uint32_t frames, uint32_t seed = 1);

class PluginHost {
public:
    /// The most frames one `run` may have here.
    static constexpr uint32_t kBufferFrames = 8192;

    /// Instantiates and activates the plug-in, every control at its default.
    PluginHost(LV2World& world, std::string_view uri, HostSettings settings = {});
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    const LilvPlugin* plugin() const { return mPlugin; }
    uint32_t channels() const { return mInstance.inputChannels(); }
    lv2host::PluginInstance& instance() { return mInstance; }

    void set(std::string_view symbol, float value);
    /// Every port's control value by port index (unused for audio and atom ports).
    std::vector<float>& controls() { return mInstance.controls(); }
    float get(std::string_view symbol) const;

    /// Events for the start of the next run.
    void sendTempo(float beatsPerMinute) { mInstance.queueTempo(beatsPerMinute); }
    void sendMidiNoteOn();
    /// Any atom (an editor's message) for the start of the next run; copied, nothing allocated.
    void sendAtom(const LV2_Atom& atom);

    /// The deactivate and activate a host does when playback restarts.
    void reactivate();
    /// One run of `frames` frames over the host's current buffers, then the worker's work.
    void run(uint32_t frames) { mInstance.run(frames); }
    /// The render thread's part of `run`: the run, the worker's responses, end_run.
    void runAudio(uint32_t frames);
    /// The worker thread's part: the requests the runs scheduled.
    void doWork() { mInstance.performWork(); }
    /// `input` through the plug-in in runs of `blockFrames` frames (the last one shorter).
    Signal process(const Signal& input, uint32_t blockFrames) { return mInstance.process(input, blockFrames); }

    /// The atom output as the plug-in left it.
    const LV2_Atom_Sequence& notifyOutput() const { return mInstance.atomOutput(mNotifyPort); }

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
    const LV2_State_Interface* stateInterface() const;
    uint32_t portIndex(std::string_view symbol) const;

    LV2World& mWorld;
    const LilvPlugin* mPlugin;
    lv2host::PluginPorts mPorts;
    lv2host::PluginInstance mInstance;
    uint32_t mNotifyPort = 0;
};

/// Parses the curve text of the plug-in's state; empty when it is not a list of points.
std::vector<CurvePoint> curveFromText(std::string_view text);

} // namespace mirel::test
