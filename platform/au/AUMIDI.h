// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUStatus.h"

#include <cstdint>
#include <functional>
#include <vector>

using AUEventSampleTime = int64_t;
/// Render-timeline sample time meaning "as soon as possible".
inline constexpr AUEventSampleTime AUEventSampleTimeImmediate = int64_t(0xffffffff00000000ull);

/// A list of MIDI 1.0 messages, each with its time in the host's sample timeline.
struct MIDIEventList {
    struct Event {
        AUEventSampleTime sampleTime = AUEventSampleTimeImmediate;
        std::vector<uint8_t> bytes;
    };
    std::vector<Event> events;
};

/// How a host schedules MIDI for an audio unit (called off the render thread).
using AUMIDIEventListBlock = std::function<OSStatus(AUEventSampleTime, uint8_t cable, const MIDIEventList&)>;
/// How an audio unit hands MIDI output back to the host.
using AUMIDIEventListOutputBlock = std::function<OSStatus(AUEventSampleTime, uint8_t cable, const MIDIEventList&)>;
