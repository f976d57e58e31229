// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Timers, per-frame callbacks and posted work on the UI thread: what views and controllers
// need of an event loop. The event loop is the real one; tests drive a manual one.

#include <cstdint>
#include <functional>

namespace mirel::ui {

class Scheduler {
public:
    virtual ~Scheduler() = default;

    /// A repeating timer on the UI thread; returns an id for `removeTimer`.
    virtual uint64_t addTimer(double intervalSeconds, std::function<void()> callback) = 0;
    virtual void removeTimer(uint64_t id) = 0;
    /// Called once per display frame with a monotonic time in seconds.
    virtual uint64_t addFrameCallback(std::function<void(double seconds)> callback) = 0;
    virtual void removeFrameCallback(uint64_t id) = 0;
    /// Runs `work` on the UI thread soon; may be called from any thread.
    virtual void post(std::function<void()> work) = 0;
};

} // namespace mirel::ui
