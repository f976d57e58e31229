// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A single-producer, single-consumer queue of small messages in a fixed block of memory: no
// allocation, no lock, no wait on either side, so render threads may use it, and it may
// live in memory shared between processes. A message that does not fit is dropped. In shared
// memory the other side may write anything: a consumer that finds positions or a header no
// producer of ours writes takes the ring as damaged and reads no further, and a producer takes
// positions it cannot have written as a full ring.

#include <atomic>
#include <cstdint>
#include <cstring>

namespace mirel::host {

/// Message header: what a message is about and how long its body is.
struct RingMessageHeader {
    uint32_t port = 0;   ///< the port (or kind) the message is for
    uint32_t format = 0; ///< 0 for a float value, else the URID of the body's atom protocol
    uint32_t size = 0;   ///< body bytes
};

/// What a consumer found in the ring.
enum class RingTake { empty, message, damaged };

template <uint32_t Capacity>
class MessageRing {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

public:
    static constexpr uint32_t kLargestBody = Capacity / 4;

    /// Producer side: false (and nothing written) when the message does not fit now.
    bool push(const RingMessageHeader& header, const void* body) noexcept {
        if (header.size > kLargestBody) return false;
        const uint64_t write = mWrite.load(std::memory_order_relaxed);
        const uint64_t read = mRead.load(std::memory_order_acquire);
        const uint64_t needed = sizeof header + header.size;
        if (write - read > Capacity || Capacity - (write - read) < needed) return false;
        copyIn(write, &header, sizeof header);
        copyIn(write + sizeof header, body, header.size);
        mWrite.store(write + needed, std::memory_order_release);
        return true;
    }

    /// Consumer side: the next message into `header` and `body` (at least kLargestBody bytes);
    /// false when the ring is empty or damaged.
    bool pop(RingMessageHeader& header, void* body) noexcept { return take(header, body) == RingTake::message; }

    /// Consumer side: the next message, as `pop`, or whether the ring is empty or damaged (then
    /// nothing is taken, now or later).
    RingTake take(RingMessageHeader& header, void* body) noexcept {
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        const uint64_t write = mWrite.load(std::memory_order_acquire);
        if (write == read) return RingTake::empty;
        const uint64_t filled = write - read;
        if (filled > Capacity || filled < sizeof header) return RingTake::damaged;
        copyOut(read, &header, sizeof header);
        if (header.size > kLargestBody || filled - sizeof header < header.size) return RingTake::damaged;
        copyOut(read + sizeof header, body, header.size);
        mRead.store(read + sizeof header + header.size, std::memory_order_release);
        return RingTake::message;
    }

private:
    void copyIn(uint64_t at, const void* from, uint32_t size) noexcept {
        const auto* bytes = static_cast<const uint8_t*>(from);
        for (uint32_t i = 0; i < size; ++i) mBytes[(at + i) & (Capacity - 1)] = bytes[i];
    }
    void copyOut(uint64_t at, void* to, uint32_t size) const noexcept {
        auto* bytes = static_cast<uint8_t*>(to);
        for (uint32_t i = 0; i < size; ++i) bytes[i] = mBytes[(at + i) & (Capacity - 1)];
    }

    std::atomic<uint64_t> mWrite{0};
    std::atomic<uint64_t> mRead{0};
    uint8_t mBytes[Capacity]{};
};

} // namespace mirel::host
