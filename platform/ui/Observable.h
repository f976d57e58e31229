// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace mirel::ui {

/// A value that tells its observers when it changes. Writing an equal value notifies nobody.
/// UI thread only.
template <typename T>
class Observable {
public:
    Observable() = default;
    explicit Observable(T initial) : mValue(std::move(initial)) {}

    const T& get() const { return mValue; }
    operator const T&() const { return mValue; }
    void set(T value) {
        if (value == mValue) return;
        mValue = std::move(value);
        const auto observers = mObservers; // an observer may add or remove observers
        for (const auto& entry : observers) entry.second();
    }
    Observable& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    uint64_t observe(std::function<void()> callback) {
        mObservers.emplace_back(++mLastToken, std::move(callback));
        return mLastToken;
    }
    void removeObserver(uint64_t token) {
        std::erase_if(mObservers, [token](const auto& entry) { return entry.first == token; });
    }

private:
    T mValue{};
    uint64_t mLastToken = 0;
    std::vector<std::pair<uint64_t, std::function<void()>>> mObservers;
};

} // namespace mirel::ui
