// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What the test echo's sound-but-unusual variants need from their host and their process: the
// host features a demanding plug-in requires, a thread of its own that holds a lock, output
// printed in the middle of lines.

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace mirel::test::faulty {

inline const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    for (size_t i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, uri) == 0) return features[i]->data;
    }
    return nullptr;
}

/// Everything the `hostFeatures` variant requires; `complete` is false when the host left out
/// any of it (a host must not instantiate a plug-in whose required features it lacks).
struct HostServices {
    const LV2_Worker_Schedule* schedule = nullptr;
    const LV2_State_Make_Path* makePath = nullptr;
    const LV2_State_Map_Path* mapPath = nullptr;
    const LV2_Log_Log* log = nullptr;
    int32_t nominalBlockLength = 0;
    float sampleRate = 0.0f;

    bool read(const LV2_Feature* const* features, const LV2_URID_Map& map) {
        schedule = static_cast<const LV2_Worker_Schedule*>(findFeature(features, LV2_WORKER__schedule));
        makePath = static_cast<const LV2_State_Make_Path*>(findFeature(features, LV2_STATE__makePath));
        mapPath = static_cast<const LV2_State_Map_Path*>(findFeature(features, LV2_STATE__mapPath));
        log = static_cast<const LV2_Log_Log*>(findFeature(features, LV2_LOG__log));
        const auto* options = static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
        const LV2_URID nominal = map.map(map.handle, LV2_BUF_SIZE__nominalBlockLength);
        const LV2_URID rate = map.map(map.handle, LV2_PARAMETERS__sampleRate);
        for (; options != nullptr && options->key != 0; ++options) {
            if (options->key == nominal) nominalBlockLength = *static_cast<const int32_t*>(options->value);
            if (options->key == rate) sampleRate = *static_cast<const float*>(options->value);
        }
        return offered(features, LV2_BUF_SIZE__fixedBlockLength) && schedule != nullptr && makePath != nullptr &&
               mapPath != nullptr && log != nullptr && nominalBlockLength > 0 && sampleRate > 0.0f;
    }

private:
    /// Whether the feature is in the list (features without data, like the block lengths').
    static bool offered(const LV2_Feature* const* features, const char* uri) {
        for (size_t i = 0; features != nullptr && features[i] != nullptr; ++i) {
            if (std::strcmp(features[i]->URI, uri) == 0) return true;
        }
        return false;
    }
};

/// A lock the plug-in's own thread holds nearly all the time: a process forked while the
/// thread runs inherits the lock held by a thread it does not have, and waits for it for ever.
class BackgroundLock {
public:
    static BackgroundLock& instance() {
        static BackgroundLock lock;
        return lock;
    }
    void startOnce() {
        std::call_once(mStarted, [this] { std::thread([this] { hold(); }).detach(); });
    }
    /// Waits until the thread lets go of the lock for a moment.
    void pass() { std::lock_guard<std::mutex> guard(mMutex); }

private:
    [[noreturn]] void hold() {
        constexpr auto kHeld = std::chrono::milliseconds(2);
        constexpr auto kFree = std::chrono::microseconds(20);
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(mMutex);
                std::this_thread::sleep_for(kHeld);
            }
            std::this_thread::sleep_for(kFree);
        }
    }

    std::mutex mMutex;
    std::once_flag mStarted;
};

/// Output in the middle of a line, as chatty plug-ins print it.
inline void printChatter(const char* where, size_t repeats) {
    for (size_t i = 0; i < repeats; ++i) std::fputs("chatter ", stdout);
    std::fprintf(stdout, "from %s", where);
    std::fprintf(stderr, "warning from %s ", where);
}

} // namespace mirel::test::faulty
