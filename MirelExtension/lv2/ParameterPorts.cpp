// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ParameterPorts.h"

namespace mirel::lv2 {

ParameterPorts::ParameterPorts(const std::vector<const ParameterSpec*>& parameters)
    : mPorts(parameters.size(), nullptr), mEvents(parameters.size(), AURenderEvent{}) {
    for (const ParameterSpec* parameter : parameters) {
        mAddresses.push_back(parameter->address);
        mSentValues.push_back(parameter->defaultValue);
    }
}

void ParameterPorts::connect(uint32_t index, const float* port) noexcept {
    if (index < mPorts.size()) mPorts[index] = port;
}

void ParameterPorts::applyAll(MirelExtensionDSPKernel& kernel) noexcept {
    for (size_t i = 0; i < mPorts.size(); ++i) {
        if (mPorts[i] == nullptr) continue;
        mSentValues[i] = *mPorts[i];
        kernel.setParameterOnRenderThread(int64_t(mAddresses[i]), mSentValues[i]);
    }
}

const AURenderEvent* ParameterPorts::changedValues(int64_t sampleTime) noexcept {
    AURenderEvent* head = nullptr;
    AURenderEvent** link = &head;
    for (size_t i = 0; i < mPorts.size(); ++i) {
        if (mPorts[i] == nullptr || *mPorts[i] == mSentValues[i]) continue;
        mSentValues[i] = *mPorts[i];
        AUParameterEvent& event = mEvents[i].parameter;
        event = AUParameterEvent{};
        event.eventSampleTime = sampleTime;
        event.parameterAddress = mAddresses[i];
        event.value = mSentValues[i];
        *link = &mEvents[i];
        link = &event.next;
    }
    return head;
}

} // namespace mirel::lv2
