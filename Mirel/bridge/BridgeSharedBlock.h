// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The memory the host application and its plug-in bridge share: one block of audio each way,
// the semaphores that hand a block over and back, and the MIDI on its way to the effect. The
// host writes a request (input audio, frame count, a new sequence number) only while the bridge
// is idle (its answered sequence equals the last request), so neither side ever reads what the
// other is writing.

#include "bridge/MessageRing.h"

#include <semaphore.h>

#include <atomic>
#include <cstdint>

namespace mirel::host {

/// The audio channels the shared block carries each way.
inline constexpr uint32_t kMaxBridgeChannels = 2;
inline constexpr uint32_t kBridgeMaxFrames = 4096;
inline constexpr uint32_t kBridgeMIDIRingBytes = 1u << 14;

struct BridgeSharedBlock {
    sem_t requestReady;   ///< posted by the host for every request
    sem_t responseReady;  ///< posted by the bridge for every answer
    std::atomic<uint64_t> requestSequence{0};
    std::atomic<uint64_t> responseSequence{0};
    std::atomic<uint32_t> frames{0};
    std::atomic<bool> quit{false};
    /// MIDI 1.0 messages the bridge has put into the effect's input, counted for diagnostics.
    std::atomic<uint64_t> midiMessagesDelivered{0};
    /// MIDI 1.0 messages the bridge took but found no room for in the effect's input.
    std::atomic<uint64_t> midiMessagesDropped{0};
    float input[kMaxBridgeChannels][kBridgeMaxFrames];
    float output[kMaxBridgeChannels][kBridgeMaxFrames];
    MessageRing<kBridgeMIDIRingBytes> midi; ///< MIDI 1.0 messages, port = cable
};

} // namespace mirel::host
