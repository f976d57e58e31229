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

std::optional<float> ParameterPorts::portValue(size_t index) const noexcept {
    if (mPorts[index] == nullptr) return std::nullopt;
    return mLimits.limit(mAddresses[index], *mPorts[index]);
}

void ParameterPorts::applyAll(MirelExtensionDSPKernel& kernel) noexcept {
    for (size_t i = 0; i < mPorts.size(); ++i) {
        const std::optional<float> value = portValue(i);
        if (!value) continue;
        mSentValues[i] = *value;
        kernel.setParameterOnRenderThread(int64_t(mAddresses[i]), *value);
    }
}

const AURenderEvent* ParameterPorts::changedValues(int64_t sampleTime) noexcept {
    AURenderEvent* head = nullptr;
    AURenderEvent** link = &head;
    for (size_t i = 0; i < mPorts.size(); ++i) {
        const std::optional<float> value = portValue(i);
        if (!value || *value == mSentValues[i]) continue;
        mSentValues[i] = *value;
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
