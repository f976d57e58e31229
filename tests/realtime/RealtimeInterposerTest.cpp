// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The two ways of counting and the calls besides allocation: a counted section must see another
// thread's allocation (the tests' render threads), a run section must see only its own thread's
// (the validator's own threads go on working while the plug-in runs), and each lock, wait, sleep
// and file call must land in its own category, or the validator's report would prove nothing.
#include "realtime/RealtimeInterposer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <thread>

namespace mirel::test {
namespace {

using mirel::realtime::AllocationCount;
using mirel::realtime::CountedSection;
using mirel::realtime::RealtimeCall;
using mirel::realtime::RealtimeCallCounts;
using mirel::realtime::RunSection;
using mirel::realtime::takeRealtimeCallCounts;

void escape(const void* pointer) { asm volatile("" : : "r"(pointer) : "memory"); }

void allocateAndRelease() {
    void* pointer = std::malloc(16);
    escape(pointer);
    std::free(pointer);
}

/// A thread that, once told to, allocates and releases one block. Started before any counting
/// and ended after it (its end releases the thread's state), so that only that block is counted;
/// waiting on it neither locks nor allocates.
class AllocatingThread {
public:
    AllocatingThread() : mThread([this] { work(); }) {}
    ~AllocatingThread() {
        mEnd.store(true);
        mThread.join();
    }

    void allocateOnce() {
        mGo.store(true);
        while (!mDone.load()) std::this_thread::yield();
    }

private:
    void work() {
        while (!mGo.load()) std::this_thread::yield();
        allocateAndRelease();
        mDone.store(true);
        while (!mEnd.load()) std::this_thread::yield();
    }

    std::atomic<bool> mGo{false};
    std::atomic<bool> mDone{false};
    std::atomic<bool> mEnd{false};
    std::thread mThread;
};

TEST(RealTimeCountingModes, CountedSectionSeesEveryThread) {
    AllocatingThread other;
    CountedSection section;
    other.allocateOnce();
    const AllocationCount count = section.stop();

    EXPECT_EQ(count.allocations, 1);
    EXPECT_EQ(count.releases, 1);
}

TEST(RealTimeCountingModes, RunSectionSeesOnlyItsOwnThread) {
    AllocatingThread other;
    takeRealtimeCallCounts();
    AllocationCount otherThread;
    AllocationCount ownThread;
    {
        RunSection section;
        other.allocateOnce();
        otherThread = takeRealtimeCallCounts().heapTraffic();
        allocateAndRelease();
        ownThread = takeRealtimeCallCounts().heapTraffic();
    }

    EXPECT_TRUE(otherThread.none());
    EXPECT_EQ(ownThread.allocations, 1);
    EXPECT_EQ(ownThread.releases, 1);
}

TEST(RealTimeCountingModes, NothingCountsOutsideSections) {
    takeRealtimeCallCounts();
    allocateAndRelease();
    EXPECT_TRUE(takeRealtimeCallCounts().none());
}

struct ForbiddenCall {
    const char* name;
    RealtimeCall category;
    void (*call)();
};

void PrintTo(const ForbiddenCall& value, std::ostream* out) { *out << value.name; }

void lockMutex() {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&mutex);
    pthread_mutex_unlock(&mutex);
}

void lockForWriting() {
    pthread_rwlock_t lock = PTHREAD_RWLOCK_INITIALIZER;
    pthread_rwlock_wrlock(&lock);
    pthread_rwlock_unlock(&lock);
}

void waitForCondition() {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
    const timespec longAgo{};
    pthread_mutex_lock(&mutex);
    pthread_cond_timedwait(&condition, &mutex, &longAgo);
    pthread_mutex_unlock(&mutex);
}

void waitForSemaphore() {
    sem_t semaphore;
    sem_init(&semaphore, 0, 1);
    sem_wait(&semaphore);
    sem_destroy(&semaphore);
}

void sleepBriefly() {
    const timespec shortest{0, 1};
    nanosleep(&shortest, nullptr);
}

constexpr const char* kNowhere = "/dev/null";

void openFile() {
    const int fd = open(kNowhere, O_RDONLY);
    if (fd >= 0) close(fd);
}

void readFile() {
    const int fd = open(kNowhere, O_RDONLY);
    char byte = 0;
    if (read(fd, &byte, 1) >= 0) escape(&byte);
    close(fd);
}

void writeFile() {
    const int fd = open(kNowhere, O_WRONLY);
    const char byte = 0;
    if (write(fd, &byte, 1) >= 0) escape(&byte);
    close(fd);
}

void openStream() {
    if (FILE* file = std::fopen(kNowhere, "r")) std::fclose(file);
}

class RealtimeCallCategory : public testing::TestWithParam<ForbiddenCall> {};

TEST_P(RealtimeCallCategory, CountsTheCallOnce) {
    CountedSection section;
    GetParam().call();
    const RealtimeCallCounts counts = section.stopCalls();

    EXPECT_EQ(counts.calls[size_t(GetParam().category)], 1) << counts.describe();
}

INSTANTIATE_TEST_SUITE_P(
    RealTime, RealtimeCallCategory,
    testing::Values(ForbiddenCall{"MutexLock", RealtimeCall::mutexLock, lockMutex},
                    ForbiddenCall{"RwlockWriteLock", RealtimeCall::rwlockLock, lockForWriting},
                    ForbiddenCall{"ConditionTimedWait", RealtimeCall::conditionWait, waitForCondition},
                    ForbiddenCall{"SemaphoreWait", RealtimeCall::semaphoreWait, waitForSemaphore},
                    ForbiddenCall{"Nanosleep", RealtimeCall::sleep, sleepBriefly},
                    ForbiddenCall{"Open", RealtimeCall::open, openFile},
                    ForbiddenCall{"Close", RealtimeCall::close, openFile},
                    ForbiddenCall{"Read", RealtimeCall::read, readFile},
                    ForbiddenCall{"Write", RealtimeCall::write, writeFile},
                    ForbiddenCall{"Fopen", RealtimeCall::fopen, openStream}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace mirel::test
