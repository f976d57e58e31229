// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Counts what a plug-in's run() must never do. mirel-validate exports its own versions of the
// C and C++ allocation functions, the pthread locks and waits and the file calls; the plug-in
// library, loaded into this process, calls them instead of the C library's. Each passes the
// call on, and counts it when the calling thread is inside a `RunSection`.

#include <array>
#include <string>

namespace mirel::validate {

enum class RealtimeCall {
    malloc, calloc, realloc, free, alignedAlloc, operatorNew, operatorDelete,
    mutexLock, mutexTryLock, rwlockLock, conditionWait, semaphoreWait, sleep,
    open, fopen, close, read, write,
    count
};

/// pthread_mutex_trylock never waits: it is counted, but apart, as real-time safe.
bool isRealtimeSafe(RealtimeCall call);
bool isAllocation(RealtimeCall call);

struct RealtimeCallCounts {
    std::array<long, size_t(RealtimeCall::count)> calls{};

    bool none() const;
    /// The counts of the calls `keep` is true for, the others zero.
    RealtimeCallCounts only(bool (*keep)(RealtimeCall)) const;
    /// "malloc 3 times, pthread_mutex_lock once".
    std::string describe() const;
};

/// Marks the calling thread as inside run() while it exists.
class RunSection {
public:
    RunSection() noexcept;
    ~RunSection();
    RunSection(const RunSection&) = delete;
    RunSection& operator=(const RunSection&) = delete;
};

/// What was counted since the last call, on every thread; resets the counts.
RealtimeCallCounts takeRealtimeCallCounts() noexcept;

} // namespace mirel::validate
