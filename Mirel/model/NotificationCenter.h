// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Named notifications with an object, delivered to every observer of the name on the posting
// thread. Observers may be added, removed and notified from any thread.

#include <any>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace mirel::host {

/// Posted with the invalidated audio unit (a std::shared_ptr<RemoteAudioUnit>) as its object
/// when an out-of-process instance ends.
inline constexpr const char* kAudioComponentInstanceInvalidationNotification =
    "AudioComponentInstanceInvalidationNotification";

class NotificationCenter {
public:
    using Observer = std::function<void(const std::any& object)>;

    uint64_t addObserver(std::string name, Observer observer) {
        std::lock_guard lock(mLock);
        mObservers.push_back({++mLastToken, std::move(name), std::move(observer)});
        return mLastToken;
    }
    void removeObserver(uint64_t token) {
        std::lock_guard lock(mLock);
        std::erase_if(mObservers, [token](const Entry& entry) { return entry.token == token; });
    }
    void post(const std::string& name, const std::any& object) {
        std::vector<Observer> receivers;
        {
            std::lock_guard lock(mLock);
            for (const Entry& entry : mObservers)
                if (entry.name == name) receivers.push_back(entry.observer);
        }
        for (const Observer& observer : receivers) observer(object);
    }

private:
    struct Entry {
        uint64_t token;
        std::string name;
        Observer observer;
    };
    std::mutex mLock;
    uint64_t mLastToken = 0;
    std::vector<Entry> mObservers;
};

} // namespace mirel::host
