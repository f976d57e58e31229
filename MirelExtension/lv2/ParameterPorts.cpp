// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/ParameterPorts.h"

#include <cmath>

namespace mirel::lv2 {

namespace {
/// The host left the port as it was: equal values, or a NaN again (which equals nothing).
bool unchanged(float value, float sent) noexcept { return value == sent || (std::isnan(value) && std::isnan(sent)); }
} // namespace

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

const AURenderEvent* ParameterPorts::changedValues(int64_t sampleTime) noexcept {
    AURenderEvent* head = nullptr;
    AURenderEvent** link = &head;
    for (size_t i = 0; i < mPorts.size(); ++i) {
        if (mPorts[i] == nullptr) continue;
        const float value = *mPorts[i];
        if (!mSendAll && unchanged(value, mSentValues[i])) continue;
        mSentValues[i] = value;
        AUParameterEvent& event = mEvents[i].parameter;
        event = AUParameterEvent{};
        event.eventSampleTime = sampleTime;
        event.parameterAddress = mAddresses[i];
        event.value = value;
        *link = &mEvents[i];
        link = &event.next;
    }
    mSendAll = false;
    return head;
}

} // namespace mirel::lv2
