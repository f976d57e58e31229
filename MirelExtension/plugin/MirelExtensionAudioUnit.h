// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The plug-in as hosts see it: a thin audio unit around the kernel. Every number it reports
// comes from the kernel or a constant; everything it does to the signal is the kernel's.

#include "au/AUAudioUnit.h"
#include "plugin/AUProcessHelper.h"
#include "plugin/AudioUnitEditorInterface.h"
#include "plugin/BufferedInputBus.h"
#include "kernel/MirelExtensionDSPKernel.h"

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace mirel {

/// The component codes hosts find the effect by: "aufx" (effect), "mirl", "Zvel".
inline constexpr AudioComponentDescription kMirelComponentDescription{
    fourCharCode("aufx"), fourCharCode("mirl"), fourCharCode("Zvel"), 0, 0};

/// The full state's key of the delay curve.
inline constexpr const char* kSpectralCurveStateKey = "spectralCurve";

class MirelExtensionAudioUnit : public AUAudioUnit,
                                public AudioUnitEditorInterface,
                                public std::enable_shared_from_this<MirelExtensionAudioUnit> {
public:
    /// The channels each bus takes at most; the kernel processes up to `kMaxKernelChannels`.
    static constexpr uint32_t kMaxBusChannels = 8;

    /// Constructs the unit; null with `error` set when the base or a bus cannot be made.
    static std::shared_ptr<MirelExtensionAudioUnit> create(const AudioComponentDescription& description,
                                                           AudioComponentInstantiationOptions options,
                                                           OSStatus* error = nullptr);
    MirelExtensionAudioUnit(const AudioComponentDescription& description, AudioComponentInstantiationOptions options);
    ~MirelExtensionAudioUnit() override;

    MirelExtensionDSPKernel kernel;
    std::optional<AUProcessHelper> processHelper;
    BufferedInputBus inputBus;
    std::shared_ptr<AUAudioUnitBus> outputBus;

    // ---- Host-facing properties ---------------------------------------------------------------
    const AUAudioUnitBusArray& inputBusses() const override { return *_inputBusses; }
    const AUAudioUnitBusArray& outputBusses() const override { return *_outputBusses; }
    std::vector<int> channelCapabilities() const override { return {1, 1, 2, 2}; }
    uint32_t maximumFramesToRender() const override { return kernel.maxFramesToRender(); }
    void setMaximumFramesToRender(uint32_t frames) override { kernel.setMaxFramesToRender(frames); }
    bool shouldBypassEffect() const override { return kernel.bypassed(); }
    void setShouldBypassEffect(bool bypass) override { kernel.setBypassed(bypass); }
    double latency() const override { return double(kLatencySamples) / kernel.sampleRate(); }
    double tailTime() const override { return kTailTimeSeconds; }
    void deallocateRenderResources() override;
    void reset() override;
    /// The next render call that renders frames starts from the values of the parameter events
    /// due at its start, without gliding to them (see `AUProcessHelper`). Thread: any.
    void startFromNextRenderEvents() noexcept { processHelper->startFromNextRenderEvents(); }

    // ---- State and presets --------------------------------------------------------------------
    /// The base state plus "spectralCurve": the published curve as a list of {"freq", "delay"}.
    PropertyList fullState() const override;
    /// Restores the base state; then a "spectralCurve" the full state's rules accept replaces the
    /// curve (kFullStateCurveRules, CurveCodec.h); an empty one or one refused changes nothing.
    void setFullState(const PropertyList* state) override;
    std::vector<AUAudioUnitPreset> factoryPresets() const override;
    /// A factory preset (number 0 to 3) installs its curve and nothing else.
    void setCurrentPreset(std::optional<AUAudioUnitPreset> preset) override;

    // ---- For the editor and the state code ----------------------------------------------------
    /// Installs the tree and wires it to the kernel both ways, with the display strings.
    void setupParameterTree(std::shared_ptr<AUParameterTree> tree);
    /// Publishes the first 32 points, in the order given, for the render thread. Any thread
    /// but the render thread, also while rendering: the editor, a state restore and a preset
    /// may publish from different threads; they take turns, the render thread never waits.
    void setSpectralCurve(const std::vector<CurvePoint>& points) override;
    /// The curve last published. Any thread but the render thread.
    std::vector<CurvePoint> getSpectralCurve() const override;
    /// The classifier's newest ratings (1025 values), each publication at most once.
    std::optional<std::vector<float>> getClassificationSnapshot() override {
        return kernel.takeClassificationSnapshot();
    }
    std::shared_ptr<AUParameterTree> parameterTree() const override { return AUAudioUnit::parameterTree(); }

    // ---- For an editor reached through the render call ---------------------------------------
    // An editor in another process talks to the unit inside the host's render call (the LV2
    // glue's atom ports): the same curve and snapshot as above, without waiting or allocating.
    /// Publishes like `setSpectralCurve` unless another writer is at work; false then (nothing
    /// published: try again in a later call). Thread: render.
    bool tryPublishSpectralCurve(std::span<const CurvePoint> points) noexcept { return kernel.tryPublishCurve(points); }
    /// Calls `use` with the curve last published unless a writer is at work; false then (`use`
    /// not called). Thread: render.
    template <typename Use>
    bool tryWithSpectralCurve(Use&& use) const noexcept {
        return kernel.tryWithCurrentCurve(std::forward<Use>(use));
    }
    /// The classifier's newest ratings if not yet taken, else null; valid until the next call.
    /// Thread: the one thread that takes snapshots (here the render thread).
    const ClassificationSnapshot* takeNewClassificationSnapshot() noexcept {
        return kernel.takeNewClassificationSnapshot();
    }

protected:
    OSStatus allocateRenderResourcesAndReturnError() override;
    AURenderBlock internalRenderBlock() override;

private:
    std::optional<AUAudioUnitBusArray> _inputBusses;
    std::optional<AUAudioUnitBusArray> _outputBusses;
};

/// Creates the audio unit with its parameter tree built from `parameterSpecs` and installed,
/// every parameter at its default: what the editor's view controller and every host of ours
/// use. Null with `error` set when construction fails.
std::shared_ptr<MirelExtensionAudioUnit> makeMirelExtensionAudioUnit(
    const AudioComponentDescription& description = kMirelComponentDescription, OSStatus* error = nullptr);

} // namespace mirel
