// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

/// Events a host schedules inside a render call, as a singly linked list in time order.
enum class AURenderEventType : uint8_t {
    parameter = 1,
    parameterRamp = 2,
    midi = 8,
    midiSysEx = 9,
};

union AURenderEvent;

/// Fields common to every event. `eventSampleTime` is in the host's sample timeline (the same
/// timeline as the call's time stamp).
struct AURenderEventHeader {
    AURenderEvent* next = nullptr;
    int64_t eventSampleTime = 0;
    AURenderEventType eventType = AURenderEventType::parameter;
    uint8_t reserved = 0;
};

struct AUParameterEvent {
    AURenderEvent* next = nullptr;
    int64_t eventSampleTime = 0;
    AURenderEventType eventType = AURenderEventType::parameter;
    uint8_t reserved[3]{};
    uint32_t rampDurationSampleFrames = 0;
    uint64_t parameterAddress = 0;
    float value = 0.0f;
};

struct AUMIDIEvent {
    AURenderEvent* next = nullptr;
    int64_t eventSampleTime = 0;
    AURenderEventType eventType = AURenderEventType::midi;
    uint8_t reserved = 0;
    uint16_t length = 0;
    uint8_t cable = 0;
    uint8_t data[3]{};
};

union AURenderEvent {
    AURenderEventHeader head;
    AUParameterEvent parameter;
    AUMIDIEvent MIDI;
};
