// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Setting up the audio unit on the host's control thread, before any render call.
#include "mirel-render/EffectSession.h"

#include "text/NumberText.h"
#include "files/ToolError.h"

#include <string>

namespace mirel::tools {

namespace {
/// The host's musical context: reports `tempo` and nothing else. None without a tempo.
AUHostMusicalContextBlock musicalContextFor(std::optional<double> tempo) {
    if (!tempo) return {};
    return [bpm = *tempo](double* currentTempo, double*, int64_t*, double*, int64_t*, double*) {
        if (currentTempo != nullptr) *currentTempo = bpm;
        return true;
    };
}

AUParameter& parameterWithIdentifier(const AUParameterTree& tree, const std::string& identifier) {
    for (const auto& parameter : tree.allParameters()) {
        if (parameter->identifier() == identifier) return *parameter;
    }
    throw ToolError("the effect has no parameter '" + identifier + "'");
}

/// The factory preset with this number, as the effect lists it.
AUAudioUnitPreset factoryPreset(const AUAudioUnit& effect, int64_t number) {
    for (const AUAudioUnitPreset& preset : effect.factoryPresets()) {
        if (preset.number == number) return preset;
    }
    throw ToolError("the effect has no factory preset " + std::to_string(number));
}

/// What a host restoring a session does: the saved state, then the chosen preset, then each
/// parameter the user changed, then the user's curve.
void restoreSession(MirelExtensionAudioUnit& effect, const RenderOptions& options, const PropertyList* state) {
    if (state != nullptr) effect.setFullState(state);
    if (options.preset) effect.setCurrentPreset(factoryPreset(effect, *options.preset));
    const std::shared_ptr<AUParameterTree> tree = effect.parameterTree();
    for (const ParameterSetting& setting : options.parameters) {
        parameterWithIdentifier(*tree, setting.identifier).setValue(setting.value);
    }
    if (!options.curve.empty()) effect.setSpectralCurve(options.curve);
}

void setBusFormats(AUAudioUnit& effect, const AVAudioFormat& format) {
    if (!effect.inputBusses()[0].setFormat(format) || !effect.outputBusses()[0].setFormat(format)) {
        throw ToolError("the effect does not take " + std::to_string(format.channelCount) + " channels at " +
                        formatNumber(format.sampleRate) + " Hz");
    }
}

void allocateRenderResources(AUAudioUnit& effect) {
    const OSStatus status = effect.allocateRenderResources();
    if (status == kAudioUnitErr_FailedInitialization) {
        throw ToolError("the effect cannot render with these formats (status " + std::to_string(status) + ")");
    }
    if (status != noErr) {
        throw ToolError("the effect failed to allocate its render resources (status " + std::to_string(status) + ")");
    }
}
} // namespace

std::shared_ptr<MirelExtensionAudioUnit> prepareEffect(const AVAudioFormat& format, const RenderOptions& options,
                                                       const PropertyList* state) {
    OSStatus status = noErr;
    const std::shared_ptr<MirelExtensionAudioUnit> effect = makeMirelExtensionAudioUnit(kMirelComponentDescription, &status);
    if (!effect) throw ToolError("the effect could not be created (status " + std::to_string(status) + ")");
    restoreSession(*effect, options, state);
    setBusFormats(*effect, format);
    effect->setMaximumFramesToRender(options.blockFrames);
    effect->setMusicalContextBlock(musicalContextFor(options.tempo));
    allocateRenderResources(*effect);
    return effect;
}

} // namespace mirel::tools
