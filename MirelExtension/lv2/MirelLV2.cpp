// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The LV2 entry points of Mirel: a thin glue between an LV2 host and the effect's audio unit.
// All behaviour stays in the audio unit; this file only translates, through the unit's public
// surface: control ports become parameter events of its render block, the host's time:Position
// is read back through the musical-context callback, the curve is saved and restored through
// its full state, and the editor's messages reach its curve and snapshot. A host's text of the
// curve is read and written on the host's worker thread (CurveTextWorker.h).
//
// LV2 groups the callbacks into threading classes. Instantiation class (`instantiate`,
// `cleanup`, `extension_data`) and the state callbacks run on a thread other than render and may
// allocate. Audio class (`connect_port`, `activate`, `run`, `deactivate`) never run at the
// same time as each other; `run` is real-time: it never allocates, frees, locks, waits or does
// I/O, which is why every buffer, event and callback it uses is made in `instantiate`. The
// worker's `work` runs on the host's worker thread; `work_response` is audio class.
#include "lv2/CurveState.h"
#include "lv2/HostFeatures.h"
#include "lv2/MirelLV2Plugin.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <cstring>

namespace mirel::lv2 {

namespace {

/// The most frames we let a host's block length ask for in one render call; longer runs are
/// split into several calls.
constexpr uint32_t kLargestRenderCall = 1u << 16;

MirelLV2Plugin& pluginOf(LV2_Handle instance) { return *static_cast<MirelLV2Plugin*>(instance); }

// ---- Instantiation ------------------------------------------------------------------------

/// The unit's input, read where the host left it: the pull list is pointed at the host's
/// input ports instead of copying them.
AURenderPullInputBlock pullFromInputPorts(MirelLV2Plugin& plugin) {
    return [&plugin](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount frameCount, int64_t,
                     AudioBufferList* inputData) -> AUAudioUnitStatus {
        const uint32_t channels = std::min(inputData->mNumberBuffers, plugin.layout.channels);
        for (uint32_t c = 0; c < channels; ++c) {
            // The unit only reads its input; the list's pointer is not const by type alone.
            inputData->mBuffers[c].mData = const_cast<float*>(plugin.audioInputs[c] + plugin.renderOffset);
            inputData->mBuffers[c].mDataByteSize = frameCount * sizeof(float);
        }
        return noErr;
    };
}

bool setBusFormats(MirelExtensionAudioUnit& unit, double sampleRate, uint32_t channels) {
    const AVAudioFormat format{sampleRate, channels};
    return unit.inputBusses()[0].setFormat(format) && unit.outputBusses()[0].setFormat(format);
}

/// Creates the audio unit for the host's rate, channel layout and block length, and allocates
/// its render resources: all the memory the instance will use.
bool prepareAudioUnit(MirelLV2Plugin& plugin, double sampleRate, std::optional<uint32_t> blockLength) {
    plugin.unit = makeMirelExtensionAudioUnit();
    if (!plugin.unit || !setBusFormats(*plugin.unit, sampleRate, plugin.layout.channels)) return false;
    if (blockLength) plugin.unit->setMaximumFramesToRender(std::clamp(*blockLength, 1u, kLargestRenderCall));
    plugin.unit->setMusicalContextBlock(musicalContextFor(plugin.tempo));
    plugin.pullInput = pullFromInputPorts(plugin);
    plugin.outputList.mNumberBuffers = plugin.layout.channels;
    if (plugin.unit->allocateRenderResources() != noErr) return false;
    // Some hosts run without activating first: the first run starts from the ports' values too.
    plugin.unit->startFromNextRenderEvents();
    return true;
}

/// Instantiation class. Makes the instance for the descriptor's channel layout.
LV2_Handle instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    const PluginVariant* variant = findPluginVariant(descriptor->URI);
    if (variant == nullptr || !(sampleRate > 0.0)) return nullptr;
    try {
        auto plugin = std::make_unique<MirelLV2Plugin>(*variant, parameterSpecs().allParameters());
        const HostFeatures host = findHostFeatures(features);
        plugin->uris = mapUris(host.map);
        plugin->editor.prepare(host.map, sampleRate);
        plugin->hostText.prepare(host.schedule, host.log, host.map);
        if (!prepareAudioUnit(*plugin, sampleRate, hostBlockLength(host.options, plugin->uris))) return nullptr;
        return plugin.release();
    } catch (...) {
        return nullptr;
    }
}

// ---- Audio class ----------------------------------------------------------------------------

/// Audio class; may be called at any time between `instantiate` and `cleanup`, also between
/// runs. Only stores the pointer.
void connectPort(LV2_Handle instance, uint32_t port, void* data) {
    MirelLV2Plugin& plugin = pluginOf(instance);
    const PortLayout& layout = plugin.layout;
    if (port < layout.audioOutput(0)) {
        plugin.audioInputs[port] = static_cast<const float*>(data);
    } else if (port < layout.controlInput()) {
        plugin.audioOutputs[port - layout.audioOutput(0)] = static_cast<float*>(data);
    } else if (port == layout.controlInput()) {
        plugin.controlInput = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port == layout.notifyOutput()) {
        plugin.notifyOutput = static_cast<LV2_Atom_Sequence*>(data);
    } else if (port == layout.enabledInput()) {
        plugin.enabledInput = static_cast<const float*>(data);
    } else if (port == layout.latencyOutput()) {
        plugin.latencyOutput = static_cast<float*>(data);
    } else if (port < layout.portCount()) {
        plugin.parameters.connect(port - layout.parameterInput(0), static_cast<const float*>(data));
    }
}

/// Audio class. Clears the signal history; the next run starts from the control values as
/// they are then, without a fade from earlier ones: all of them go as events at the start of
/// its first render call, and the unit starts from the values they give.
void activate(LV2_Handle instance) {
    MirelLV2Plugin& plugin = pluginOf(instance);
    plugin.unit->reset();
    plugin.parameters.sendAllNext();
    plugin.unit->startFromNextRenderEvents();
    plugin.sampleTime = 0.0;
}

/// Audio class. Nothing to release: the render resources stay for the next activation.
void deactivate(LV2_Handle) {}

bool audioPortsConnected(const MirelLV2Plugin& plugin) noexcept {
    for (uint32_t c = 0; c < plugin.layout.channels; ++c) {
        if (plugin.audioInputs[c] == nullptr || plugin.audioOutputs[c] == nullptr) return false;
    }
    return true;
}

/// lv2:enabled is a toggle: above zero means processing, an unconnected port means enabled.
bool enabled(const float* port) noexcept { return port == nullptr || *port > 0.0f; }

/// The control values for this run, as parameter events at the start of its first render call:
/// the changed ones, or all of them on the first run after activation. A run of 0 frames
/// renders nothing, so its changes wait for the next run.
const AURenderEvent* takeControlValues(MirelLV2Plugin& plugin, uint32_t sampleCount) noexcept {
    if (sampleCount == 0) return nullptr;
    return plugin.parameters.changedValues(int64_t(plugin.sampleTime));
}

void silence(AudioBufferList& list, uint32_t frames) noexcept {
    for (uint32_t c = 0; c < list.mNumberBuffers; ++c) std::fill_n(static_cast<float*>(list.mBuffers[c].mData), frames, 0.0f);
}

/// One render call of the audio unit over `frames` frames from `offset` on.
void renderCall(MirelLV2Plugin& plugin, uint32_t offset, uint32_t frames, const AURenderEvent* events) noexcept {
    plugin.renderOffset = offset;
    for (uint32_t c = 0; c < plugin.layout.channels; ++c) {
        plugin.outputList.mBuffers[c].mData = plugin.audioOutputs[c] + offset;
        plugin.outputList.mBuffers[c].mDataByteSize = frames * sizeof(float);
    }
    AudioTimeStamp timestamp;
    timestamp.mSampleTime = plugin.sampleTime;
    AudioUnitRenderActionFlags flags = 0;
    const AUAudioUnitStatus status =
        plugin.unit->renderBlock()(&flags, &timestamp, frames, 0, &plugin.outputList, events, plugin.pullInput);
    // Cannot happen with the calls made here; if it did, the host gets silence, not garbage.
    if (status != noErr) silence(plugin.outputList, frames);
    plugin.sampleTime += frames;
}

/// Audio class, real-time. Hosts may pass any number of frames, 0 included: runs longer than
/// the unit's maximum are split into several render calls.
void run(LV2_Handle instance, uint32_t sampleCount) {
    MirelLV2Plugin& plugin = pluginOf(instance);
    if (plugin.latencyOutput != nullptr) *plugin.latencyOutput = float(kLatencySamples);
    // The input is read before the output is touched: a host may hand both atom ports one
    // buffer. The editor's messages are taken also in a run without audio.
    readTempo(plugin.controlInput, plugin.uris, plugin.tempo);
    plugin.editor.readMessages(plugin.controlInput, plugin.uris, *plugin.unit, plugin.hostText);
    plugin.editor.startOutput(plugin.notifyOutput, plugin.uris);
    if (!audioPortsConnected(plugin)) return;

    plugin.unit->setShouldBypassEffect(!enabled(plugin.enabledInput));
    const AURenderEvent* events = takeControlValues(plugin, sampleCount);

    const uint32_t maximum = plugin.unit->maximumFramesToRender();
    for (uint32_t offset = 0; offset < sampleCount;) {
        const uint32_t frames = std::min(sampleCount - offset, maximum);
        renderCall(plugin, offset, frames, events);
        events = nullptr; // the control values belong to the start of the run
        offset += frames;
    }
    plugin.editor.writeMessages(plugin.notifyOutput, plugin.uris, *plugin.unit, plugin.hostText, sampleCount);
}

/// Instantiation class. Destroys the audio unit, which releases the kernel's memory.
void cleanup(LV2_Handle instance) { delete static_cast<MirelLV2Plugin*>(instance); }

// ---- State ----------------------------------------------------------------------------------

/// Any thread but render, never during `run`.
LV2_State_Status saveState(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                           uint32_t, const LV2_Feature* const*) {
    try {
        const MirelLV2Plugin& plugin = pluginOf(instance);
        return saveCurve(*plugin.unit, plugin.uris, store, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

/// Any thread but render, also while `run` is active (thread-safe restore): the curve reaches the
/// render thread through the unit's lock-free hand-off, like an edit in the editor.
LV2_State_Status restoreState(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                              uint32_t, const LV2_Feature* const*) {
    try {
        MirelLV2Plugin& plugin = pluginOf(instance);
        const LV2_State_Status status = restoreCurve(*plugin.unit, plugin.uris, retrieve, handle);
        plugin.editor.curveChangedOutside();
        return status;
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

constexpr LV2_State_Interface kStateInterface{saveState, restoreState};

// ---- Worker ---------------------------------------------------------------------------------

/// The host's worker thread, never the render thread: reads or writes the curve's text.
LV2_Worker_Status work(LV2_Handle instance, LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                       uint32_t size, const void* data) {
    return pluginOf(instance).hostText.work(respond, handle, size, data);
}

/// Audio class, real-time, never during `run`: a curve read from a host's text reaches the
/// kernel as the editor's curves do (copied); text waits for the next run's notify output.
LV2_Worker_Status workResponse(LV2_Handle instance, uint32_t size, const void* data) {
    MirelLV2Plugin& plugin = pluginOf(instance);
    if (const std::optional<CurveData> curve = plugin.hostText.takeResponse(size, data)) {
        plugin.editor.takeHostCurve(*curve, *plugin.unit);
    }
    return LV2_WORKER_SUCCESS;
}

constexpr LV2_Worker_Interface kWorkerInterface{work, workResponse, nullptr};

/// Instantiation class.
const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &kStateInterface;
    if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &kWorkerInterface;
    return nullptr;
}

constexpr LV2_Descriptor descriptorFor(const PluginVariant& variant) {
    return {variant.uri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};
}

constexpr std::array<LV2_Descriptor, kPluginVariants.size()> kDescriptors{
    descriptorFor(kPluginVariants[0]), descriptorFor(kPluginVariants[1])};

} // namespace
} // namespace mirel::lv2

/// The bundle's one exported symbol: the stereo plug-in, then the mono one.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index < mirel::lv2::kDescriptors.size() ? &mirel::lv2::kDescriptors[index] : nullptr;
}
