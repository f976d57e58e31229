// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The render thread's part of MIDI input: one period's events, as the server hands them over,
// copied into the lock-free ring the MIDI thread empties. Whatever arrives (events without
// bytes, running-status data without a status byte, system exclusive longer than any buffer,
// thousands of events in one period) either goes into the ring whole or is dropped and counted;
// nothing waits, allocates or writes outside the ring.

#include "bridge/MessageRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace mirel::host {

/// One event as the server hands it over; `data` null when it could not be read.
struct IncomingMIDIEvent {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

/// Events dropped on the way in, by reason. Written by the render thread, read by any thread.
struct MIDIDropCounts {
    std::atomic<uint64_t> unreadable{0}; ///< the server could not hand it over, or it had no bytes
    std::atomic<uint64_t> tooLong{0};    ///< longer than the ring takes in one message
    std::atomic<uint64_t> ringFull{0};   ///< the MIDI thread had not yet made room

    uint64_t total() const noexcept {
        return unreadable.load(std::memory_order_relaxed) + tooLong.load(std::memory_order_relaxed) +
               ringFull.load(std::memory_order_relaxed);
    }
};

/// Render thread: the `count` events `eventAt(index)` gives, in order, into `ring`; returns how
/// many went in. Each of the others is counted in `drops`.
template <uint32_t Capacity, typename EventAt>
uint32_t takePeriodEvents(uint32_t count, EventAt&& eventAt, MessageRing<Capacity>& ring, MIDIDropCounts& drops) noexcept {
    uint32_t taken = 0;
    for (uint32_t index = 0; index < count; ++index) {
        const IncomingMIDIEvent event = eventAt(index);
        if (event.data == nullptr || event.size == 0) {
            drops.unreadable.fetch_add(1, std::memory_order_relaxed);
        } else if (event.size > MessageRing<Capacity>::kLargestBody) {
            drops.tooLong.fetch_add(1, std::memory_order_relaxed);
        } else if (ring.push({0, 0, uint32_t(event.size)}, event.data)) {
            ++taken;
        } else {
            drops.ringFull.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return taken;
}

} // namespace mirel::host
