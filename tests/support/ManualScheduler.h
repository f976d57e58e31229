// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A UI-thread scheduler the test drives by hand: timers fire and frames run only when told,
// posted work waits in a queue until drained.

#include "ui/Scheduler.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace mirel::test {

class ManualScheduler final : public ui::Scheduler {
public:
    uint64_t addTimer(double interval, std::function<void()> callback) override {
        timers[++mLastId] = {interval, std::move(callback)};
        return mLastId;
    }
    void removeTimer(uint64_t id) override { timers.erase(id); }
    uint64_t addFrameCallback(std::function<void(double)> callback) override {
        frames[++mLastId] = std::move(callback);
        return mLastId;
    }
    void removeFrameCallback(uint64_t id) override { frames.erase(id); }
    void post(std::function<void()> work) override {
        std::lock_guard lock(mPostedLock);
        mPosted.push_back(std::move(work));
    }

    /// Runs posted work, including work posted meanwhile, until none is left.
    void drain() {
        while (true) {
            std::function<void()> work;
            {
                std::lock_guard lock(mPostedLock);
                if (mPosted.empty()) return;
                work = std::move(mPosted.front());
                mPosted.pop_front();
            }
            work();
        }
    }
    /// Every timer fires once, then the posted work runs.
    void fireTimers() {
        const auto copy = timers;
        for (const auto& [id, timer] : copy)
            if (timers.count(id)) timer.callback();
        drain();
    }
    void runFrame(double seconds) {
        const auto copy = frames;
        for (const auto& [id, callback] : copy)
            if (frames.count(id)) callback(seconds);
    }

    struct Timer {
        double interval;
        std::function<void()> callback;
    };
    std::map<uint64_t, Timer> timers;
    std::map<uint64_t, std::function<void(double)>> frames;

private:
    uint64_t mLastId = 0;
    std::mutex mPostedLock;
    std::deque<std::function<void()>> mPosted;
};

} // namespace mirel::test
