// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "au/AUAudioUnit.h"

#include <algorithm>

namespace {
const AUAudioUnitBusArray& noBusses(AUAudioUnitBusType type) {
    static const AUAudioUnitBusArray inputs(AUAudioUnitBusType::input, {});
    static const AUAudioUnitBusArray outputs(AUAudioUnitBusType::output, {});
    return type == AUAudioUnitBusType::input ? inputs : outputs;
}

void setFormatsLocked(const AUAudioUnitBusArray& busses, bool locked) {
    for (size_t i = 0; i < busses.count(); ++i) busses[i].setFormatLocked(locked);
}
} // namespace

AUAudioUnit::AUAudioUnit(const AudioComponentDescription& description, AudioComponentInstantiationOptions)
    : mDescription(description) {}

const AUAudioUnitBusArray& AUAudioUnit::inputBusses() const { return noBusses(AUAudioUnitBusType::input); }
const AUAudioUnitBusArray& AUAudioUnit::outputBusses() const { return noBusses(AUAudioUnitBusType::output); }

void AUAudioUnit::setMaximumFramesToRender(uint32_t frames) {
    if (!mAllocated) mMaximumFramesToRender = frames;
}

OSStatus AUAudioUnit::allocateRenderResources() {
    if (mAllocated) deallocateRenderResources();
    const OSStatus status = allocateRenderResourcesAndReturnError();
    if (status != noErr) {
        mAllocated = false;
        return status;
    }
    mRenderBlock = internalRenderBlock();
    mAllocated = true;
    setFormatsLocked(inputBusses(), true);
    setFormatsLocked(outputBusses(), true);
    return noErr;
}

void AUAudioUnit::deallocateRenderResources() {
    mAllocated = false;
    mRenderBlock = nullptr;
    setFormatsLocked(inputBusses(), false);
    setFormatsLocked(outputBusses(), false);
}

uint64_t AUAudioUnit::addAllParameterValuesObserver(std::function<void()> observer) {
    std::lock_guard lock(mObserversLock);
    const uint64_t token = mNextObserverToken++;
    mAllParameterValuesObservers.emplace_back(token, std::move(observer));
    return token;
}

void AUAudioUnit::removeAllParameterValuesObserver(uint64_t token) {
    std::lock_guard lock(mObserversLock);
    std::erase_if(mAllParameterValuesObservers, [token](const auto& entry) { return entry.first == token; });
}

void AUAudioUnit::allParameterValuesDidChange() {
    std::vector<std::function<void()>> toCall;
    {
        std::lock_guard lock(mObserversLock);
        for (const auto& entry : mAllParameterValuesObservers) toCall.push_back(entry.second);
    }
    for (const auto& observer : toCall) observer();
}

PropertyList AUAudioUnit::fullState() const {
    PropertyList::Dictionary parameters;
    if (mParameterTree) {
        for (const auto& parameter : mParameterTree->allParameters()) {
            parameters[parameter->identifier()] = double(parameter->value());
        }
    }
    return PropertyList::Dictionary{
        {"type", fourCharString(mDescription.componentType)},
        {"subtype", fourCharString(mDescription.componentSubType)},
        {"manufacturer", fourCharString(mDescription.componentManufacturer)},
        {"version", 1},
        {"parameters", std::move(parameters)},
    };
}

void AUAudioUnit::setFullState(const PropertyList* state) {
    if (state == nullptr || !mParameterTree) return;
    const PropertyList* parameters = state->find("parameters");
    if (parameters == nullptr || !parameters->isDictionary()) return;
    for (const auto& parameter : mParameterTree->allParameters()) {
        const PropertyList* stored = parameters->find(parameter->identifier());
        if (stored != nullptr && stored->isNumber()) parameter->setValue(float(*stored->asNumber()));
    }
    allParameterValuesDidChange();
}

AUMIDIEventListBlock AUAudioUnit::scheduleMIDIEventListBlock() const {
    return [](AUEventSampleTime, uint8_t, const MIDIEventList&) { return noErr; };
}
