// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Counts what a render thread must never do. An executable linking this library exports its
// own versions of the C and C++ allocation functions, the pthread locks and waits, the sleeps
// and the file calls (set ENABLE_EXPORTS on it, so that plug-ins it loads at run time find
// them); glibc, libstdc++, FFTW and every loaded library call them instead of the C library's.
// Each passes the call on, and counts it when either
//  - the calling thread is inside a `RunSection` (only that thread's calls: the validator, whose
//    own threads go on working while the plug-in runs), or
//  - a `CountedSection` is open (every thread's calls: the tests, where a call on any thread
//    inside the section is a failure).

#include <array>
#include <cstddef>
#include <string>

namespace mirel::realtime {

enum class RealtimeCall {
    malloc, calloc, realloc, free, alignedAlloc, operatorNew, operatorDelete,
    mutexLock, mutexTryLock, rwlockLock, conditionWait, semaphoreWait, sleep,
    open, fopen, close, read, write,
    count
};

/// The heap traffic among the counted calls: what the tests assert on.
struct AllocationCount {
    long allocations = 0;
    long releases = 0;

    bool none() const noexcept { return allocations == 0 && releases == 0; }
    AllocationCount& operator+=(const AllocationCount& other) noexcept {
        allocations += other.allocations;
        releases += other.releases;
        return *this;
    }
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
    /// Every allocation function's calls as allocations, free and operator delete as releases.
    AllocationCount heapTraffic() const noexcept;
    RealtimeCallCounts& operator+=(const RealtimeCallCounts& other) noexcept;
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

/// Counts the calls of every thread from construction until `stop` (or destruction); the counts
/// start from zero. Sections do not nest.
class CountedSection {
public:
    CountedSection() noexcept;
    ~CountedSection();
    CountedSection(const CountedSection&) = delete;
    CountedSection& operator=(const CountedSection&) = delete;

    /// Ends counting and returns every call counted since construction.
    RealtimeCallCounts stopCalls() noexcept;
    /// Ends counting and returns the allocations and releases since construction.
    AllocationCount stop() noexcept { return stopCalls().heapTraffic(); }

private:
    bool mOpen = true;
};

} // namespace mirel::realtime
