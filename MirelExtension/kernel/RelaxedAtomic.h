// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <atomic>

namespace mirel {

/// A scalar that any thread may read or write at any time without locks. Relaxed ordering is
/// enough: each parameter stands on its own, and the render thread may pick up a new value at
/// any sample.
template <typename T>
class RelaxedAtomic {
    static_assert(std::atomic<T>::is_always_lock_free, "parameters must be lock-free");

public:
    constexpr RelaxedAtomic(T initial = T{}) noexcept : mValue(initial) {}
    RelaxedAtomic(const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

    T load() const noexcept { return mValue.load(std::memory_order_relaxed); }
    void store(T value) noexcept { mValue.store(value, std::memory_order_relaxed); }
    T exchange(T value) noexcept { return mValue.exchange(value, std::memory_order_relaxed); }

    operator T() const noexcept { return load(); }
    RelaxedAtomic& operator=(T value) noexcept {
        store(value);
        return *this;
    }

private:
    std::atomic<T> mValue;
};

} // namespace mirel
