// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Construction, allocation, state and presets run on the host's control thread; the render
// block on its render thread; the parameter callbacks on any thread.
#include "plugin/MirelExtensionAudioUnit.h"

#include "plugin/CurveCodec.h"
#include "plugin/FactoryCurves.h"
#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"

namespace mirel {

namespace {
const AVAudioFormat kDefaultFormat{kDefaultSampleRate, 2};
} // namespace

std::shared_ptr<MirelExtensionAudioUnit> MirelExtensionAudioUnit::create(const AudioComponentDescription& description,
                                                                         AudioComponentInstantiationOptions options,
                                                                         OSStatus* error) {
    try {
        if (error != nullptr) *error = noErr;
        return std::make_shared<MirelExtensionAudioUnit>(description, options);
    } catch (const std::bad_alloc&) {
        if (error != nullptr) *error = kAudioUnitErr_FailedInitialization;
        return nullptr;
    }
}

MirelExtensionAudioUnit::MirelExtensionAudioUnit(const AudioComponentDescription& description,
                                                 AudioComponentInstantiationOptions options)
    : AUAudioUnit(description, options) {
    outputBus = std::make_shared<AUAudioUnitBus>(kDefaultFormat, kMaxBusChannels);
    inputBus.init(kDefaultFormat, kMaxBusChannels);
    _inputBusses.emplace(AUAudioUnitBusType::input, std::vector{inputBus.platformBus});
    _outputBusses.emplace(AUAudioUnitBusType::output, std::vector{outputBus});
    processHelper.emplace(kernel, inputBus);
}

MirelExtensionAudioUnit::~MirelExtensionAudioUnit() { kernel.deallocate(); }

OSStatus MirelExtensionAudioUnit::allocateRenderResourcesAndReturnError() {
    const OSStatus status = AUAudioUnit::allocateRenderResourcesAndReturnError();
    if (status != noErr) return status;

    const AVAudioFormat& input = inputBus.platformBus->format();
    const AVAudioFormat& output = outputBus->format();
    if (input.channelCount != output.channelCount) return kAudioUnitErr_FailedInitialization;

    inputBus.allocateRenderResources(input.channelCount, maximumFramesToRender());
    kernel.allocate(int(input.channelCount), output.sampleRate);
    processHelper->setChannelCount(input.channelCount, output.channelCount);
    return noErr;
}

void MirelExtensionAudioUnit::deallocateRenderResources() {
    inputBus.deallocateRenderResources();
    kernel.reset();
    AUAudioUnit::deallocateRenderResources();
}

void MirelExtensionAudioUnit::reset() {
    kernel.reset();
    AUAudioUnit::reset();
}

AURenderBlock MirelExtensionAudioUnit::internalRenderBlock() {
    return makeRenderBlock(kernel, *processHelper, musicalContextBlock());
}

void MirelExtensionAudioUnit::setupParameterTree(std::shared_ptr<AUParameterTree> tree) {
    setParameterTree(tree);
    for (const auto& parameter : tree->allParameters()) {
        kernel.setParameter(int64_t(parameter->address()), parameter->value());
    }
    const std::weak_ptr<MirelExtensionAudioUnit> weakSelf = weak_from_this();
    tree->setImplementorValueObserver([weakSelf](AUParameter& parameter, AUValue value) {
        if (auto self = weakSelf.lock()) self->kernel.setParameter(int64_t(parameter.address()), value);
    });
    tree->setImplementorValueProvider([weakSelf](AUParameter& parameter) -> AUValue {
        if (auto self = weakSelf.lock()) return self->kernel.getParameter(int64_t(parameter.address()));
        return parameter.minValue(); // the unit is gone: any in-range value will do
    });
    tree->setImplementorStringFromValueCallback(parameterStringFromValue);
}

void MirelExtensionAudioUnit::setSpectralCurve(const std::vector<CurvePoint>& points) { kernel.publishCurve(points); }

std::vector<CurvePoint> MirelExtensionAudioUnit::getSpectralCurve() const { return kernel.currentCurve(); }

PropertyList MirelExtensionAudioUnit::fullState() const {
    PropertyList state = AUAudioUnit::fullState();
    (*state.asDictionary())[kSpectralCurveStateKey] = curveToStateEntry(getSpectralCurve());
    return state;
}

void MirelExtensionAudioUnit::setFullState(const PropertyList* state) {
    AUAudioUnit::setFullState(state);
    if (state == nullptr) return;
    const PropertyList* entry = state->find(kSpectralCurveStateKey);
    if (entry == nullptr) return;
    // A value beyond a 32-bit float (1e39) would reach the kernel as an infinity and be saved
    // back as something no restore reads, losing the curve: such a state is refused whole.
    const auto points = readCurveEntry(*entry, kFullStateCurveRules);
    if (points && !points->empty()) setSpectralCurve(*points);
}

std::vector<AUAudioUnitPreset> MirelExtensionAudioUnit::factoryPresets() const {
    std::vector<AUAudioUnitPreset> presets;
    for (size_t i = 0; i < kFactoryPresetNames.size(); ++i) {
        presets.push_back({int64_t(i), std::string(kFactoryPresetNames[i])});
    }
    return presets;
}

void MirelExtensionAudioUnit::setCurrentPreset(std::optional<AUAudioUnitPreset> preset) {
    AUAudioUnit::setCurrentPreset(std::move(preset));
    const auto current = currentPreset();
    if (current && current->number >= 0 && current->number < int64_t(factoryCurves().size())) {
        setSpectralCurve(factoryCurves()[size_t(current->number)]);
    }
}

std::shared_ptr<MirelExtensionAudioUnit> makeMirelExtensionAudioUnit(const AudioComponentDescription& description,
                                                                     OSStatus* error) {
    auto unit = MirelExtensionAudioUnit::create(description, 0, error);
    if (unit) unit->setupParameterTree(buildParameterTree(parameterSpecs()));
    return unit;
}

} // namespace mirel
