// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A single-producer, single-consumer queue of small messages in a fixed block of memory: no
// allocation, no lock, no wait on either side, so real-time threads may use it, and it may
// live in memory shared between processes. A message that does not fit is dropped.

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
        if (Capacity - (write - read) < needed) return false;
        copyIn(write, &header, sizeof header);
        copyIn(write + sizeof header, body, header.size);
        mWrite.store(write + needed, std::memory_order_release);
        return true;
    }

    /// Consumer side: the next message into `header` and `body` (at least kLargestBody bytes);
    /// false when the ring is empty.
    bool pop(RingMessageHeader& header, void* body) noexcept {
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        const uint64_t write = mWrite.load(std::memory_order_acquire);
        if (write == read) return false;
        copyOut(read, &header, sizeof header);
        copyOut(read + sizeof header, body, header.size);
        mRead.store(read + sizeof header + header.size, std::memory_order_release);
        return true;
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
