// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A host's list of render events for one call, built up front and handed to the render block
// as a linked list. Linking happens in `head()`, which never allocates, so a list built before
// a real-time section can be used inside it.

#include "au/AURenderEvent.h"
#include "kernel/MirelExtensionDSPKernel.h"

#include <cstdint>
#include <vector>

namespace mirel::test {

class RenderEventList {
public:
    /// Adds events in the order the host delivers them (ascending time).
    RenderEventList& parameter(int64_t sampleTime, ParameterAddress address, float value) {
        return add(AURenderEventType::parameter, sampleTime, address, value);
    }
    RenderEventList& ramp(int64_t sampleTime, ParameterAddress address, float value) {
        add(AURenderEventType::parameterRamp, sampleTime, address, value);
        mEvents.back().parameter.rampDurationSampleFrames = 256;
        return *this;
    }
    RenderEventList& midi(int64_t sampleTime, uint8_t status, uint8_t data1, uint8_t data2) {
        AURenderEvent event{};
        event.MIDI = AUMIDIEvent{};
        event.MIDI.eventSampleTime = sampleTime;
        event.MIDI.length = 3;
        event.MIDI.data[0] = status;
        event.MIDI.data[1] = data1;
        event.MIDI.data[2] = data2;
        mEvents.push_back(event);
        return *this;
    }

    /// The first event, with every event linked to the next; null for an empty list.
    const AURenderEvent* head() noexcept {
        if (mEvents.empty()) return nullptr;
        for (size_t i = 0; i + 1 < mEvents.size(); ++i) mEvents[i].head.next = &mEvents[i + 1];
        mEvents.back().head.next = nullptr;
        return &mEvents.front();
    }

private:
    RenderEventList& add(AURenderEventType type, int64_t sampleTime, ParameterAddress address, float value) {
        AURenderEvent event{};
        event.parameter = AUParameterEvent{};
        event.parameter.eventType = type;
        event.parameter.eventSampleTime = sampleTime;
        event.parameter.parameterAddress = static_cast<uint64_t>(address);
        event.parameter.value = value;
        mEvents.push_back(event);
        return *this;
    }

    std::vector<AURenderEvent> mEvents;
};

} // namespace mirel::test
