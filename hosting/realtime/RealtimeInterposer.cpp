// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The interposed functions. Allocation goes to glibc's own allocator through its exported
// `__libc_*` entry points; the other calls go to the next definition (the C library's), looked
// up once when the program starts so that nothing is looked up inside a counted section. The
// counts are process-wide atomics; a call counts when the calling thread's own flag is up or a
// process-wide counted section is open.
#include "realtime/RealtimeInterposer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <new>
#include <span>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace mirel::realtime {

namespace {

constexpr const char* kCallNames[] = {
    "malloc", "calloc", "realloc", "free", "aligned allocation", "operator new", "operator delete",
    "pthread_mutex_lock", "pthread_mutex_trylock", "pthread_rwlock lock", "pthread_cond_wait", "sem_wait", "sleep",
    "open", "fopen", "close", "read", "write",
};
static_assert(std::size(kCallNames) == size_t(RealtimeCall::count));

constexpr RealtimeCall kAllocationCalls[] = {
    RealtimeCall::malloc, RealtimeCall::calloc, RealtimeCall::realloc, RealtimeCall::alignedAlloc,
    RealtimeCall::operatorNew,
};
constexpr RealtimeCall kReleaseCalls[] = {RealtimeCall::free, RealtimeCall::operatorDelete};

// The executable's own thread-local storage: reaching it never allocates, even on the first call
// of a new thread.
__attribute__((tls_model("initial-exec"))) thread_local bool tInsideRun = false;
std::atomic<bool> gCountingEveryThread{false};
std::array<std::atomic<long>, size_t(RealtimeCall::count)> gCalls{};

inline void count(RealtimeCall call) noexcept {
    if (tInsideRun || gCountingEveryThread.load(std::memory_order_relaxed)) {
        gCalls[size_t(call)].fetch_add(1, std::memory_order_relaxed);
    }
}

long sum(const RealtimeCallCounts& counts, std::span<const RealtimeCall> which) noexcept {
    long total = 0;
    for (const RealtimeCall call : which) total += counts.calls[size_t(call)];
    return total;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

/// The C library's versions of everything interposed here that is not allocation.
struct NextFunctions {
    int (*mutexLock)(pthread_mutex_t*) = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    int (*mutexTryLock)(pthread_mutex_t*) = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    int (*readLock)(pthread_rwlock_t*) = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
    int (*writeLock)(pthread_rwlock_t*) = next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
    int (*conditionWait)(pthread_cond_t*, pthread_mutex_t*) =
        next<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
    int (*conditionTimedWait)(pthread_cond_t*, pthread_mutex_t*, const timespec*) =
        next<int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*)>("pthread_cond_timedwait");
    int (*semaphoreWait)(sem_t*) = next<int (*)(sem_t*)>("sem_wait");
    int (*nanosleep)(const timespec*, timespec*) = next<int (*)(const timespec*, timespec*)>("nanosleep");
    int (*usleep)(useconds_t) = next<int (*)(useconds_t)>("usleep");
    int (*open)(const char*, int, mode_t) = next<int (*)(const char*, int, mode_t)>("open");
    int (*open64)(const char*, int, mode_t) = next<int (*)(const char*, int, mode_t)>("open64");
    int (*openat)(int, const char*, int, mode_t) = next<int (*)(int, const char*, int, mode_t)>("openat");
    FILE* (*fopen)(const char*, const char*) = next<FILE* (*)(const char*, const char*)>("fopen");
    FILE* (*fopen64)(const char*, const char*) = next<FILE* (*)(const char*, const char*)>("fopen64");
    int (*close)(int) = next<int (*)(int)>("close");
    ssize_t (*read)(int, void*, size_t) = next<ssize_t (*)(int, void*, size_t)>("read");
    ssize_t (*write)(int, const void*, size_t) = next<ssize_t (*)(int, const void*, size_t)>("write");
};

const NextFunctions& nextFunctions() {
    static const NextFunctions functions;
    return functions;
}

/// Looks the functions up before main runs, not inside the first counted section.
[[maybe_unused]] const NextFunctions& gLookedUp = nextFunctions();

mode_t modeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

void* countedAlignedAllocation(size_t alignment, size_t size) noexcept {
    count(RealtimeCall::alignedAlloc);
    return __libc_memalign(alignment, size);
}

void* newOrThrow(size_t size) {
    count(RealtimeCall::operatorNew);
    if (void* pointer = __libc_malloc(size == 0 ? 1 : size)) return pointer;
    throw std::bad_alloc();
}

void* alignedNew(size_t size, std::align_val_t alignment) noexcept {
    count(RealtimeCall::operatorNew);
    const size_t align = std::max(static_cast<size_t>(alignment), sizeof(void*));
    return __libc_memalign(align, size == 0 ? 1 : size);
}

void* alignedNewOrThrow(size_t size, std::align_val_t alignment) {
    if (void* pointer = alignedNew(size, alignment)) return pointer;
    throw std::bad_alloc();
}

void deleteCounted(void* pointer) noexcept {
    if (pointer != nullptr) count(RealtimeCall::operatorDelete);
    __libc_free(pointer);
}

} // namespace

bool isRealtimeSafe(RealtimeCall call) { return call == RealtimeCall::mutexTryLock; }

bool isAllocation(RealtimeCall call) { return call <= RealtimeCall::operatorDelete; }

RealtimeCallCounts RealtimeCallCounts::only(bool (*keep)(RealtimeCall)) const {
    RealtimeCallCounts kept;
    for (size_t i = 0; i < calls.size(); ++i) kept.calls[i] = keep(RealtimeCall(i)) ? calls[i] : 0;
    return kept;
}

bool RealtimeCallCounts::none() const {
    for (const long value : calls) {
        if (value != 0) return false;
    }
    return true;
}

std::string RealtimeCallCounts::describe() const {
    std::string text;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == 0) continue;
        text += (text.empty() ? "" : ", ") + std::string(kCallNames[i]) + " " +
                (calls[i] == 1 ? std::string("once") : std::to_string(calls[i]) + " times");
    }
    return text;
}

AllocationCount RealtimeCallCounts::heapTraffic() const noexcept {
    return {sum(*this, kAllocationCalls), sum(*this, kReleaseCalls)};
}

RealtimeCallCounts& RealtimeCallCounts::operator+=(const RealtimeCallCounts& other) noexcept {
    for (size_t i = 0; i < calls.size(); ++i) calls[i] += other.calls[i];
    return *this;
}

RunSection::RunSection() noexcept { tInsideRun = true; }
RunSection::~RunSection() { tInsideRun = false; }

RealtimeCallCounts takeRealtimeCallCounts() noexcept {
    RealtimeCallCounts counts;
    for (size_t i = 0; i < counts.calls.size(); ++i) counts.calls[i] = gCalls[i].exchange(0);
    return counts;
}

CountedSection::CountedSection() noexcept {
    takeRealtimeCallCounts();
    gCountingEveryThread.store(true, std::memory_order_seq_cst);
}

CountedSection::~CountedSection() {
    if (mOpen) stopCalls();
}

RealtimeCallCounts CountedSection::stopCalls() noexcept {
    gCountingEveryThread.store(false, std::memory_order_seq_cst);
    mOpen = false;
    return takeRealtimeCallCounts();
}

} // namespace mirel::realtime

using mirel::realtime::count;
using mirel::realtime::nextFunctions;
using mirel::realtime::RealtimeCall;

// ---- Allocation -------------------------------------------------------------------------------

extern "C" void* malloc(size_t size) noexcept {
    count(RealtimeCall::malloc);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t number, size_t size) noexcept {
    count(RealtimeCall::calloc);
    return __libc_calloc(number, size);
}

extern "C" void* realloc(void* pointer, size_t size) noexcept {
    count(RealtimeCall::realloc);
    return __libc_realloc(pointer, size);
}

extern "C" void* reallocarray(void* pointer, size_t number, size_t size) noexcept {
    size_t bytes = 0;
    if (__builtin_mul_overflow(number, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(pointer, bytes);
}

extern "C" void free(void* pointer) noexcept {
    if (pointer != nullptr) count(RealtimeCall::free);
    __libc_free(pointer);
}

extern "C" void* memalign(size_t alignment, size_t size) noexcept {
    return mirel::realtime::countedAlignedAllocation(alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept {
    return mirel::realtime::countedAlignedAllocation(alignment, size);
}

extern "C" int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof(void*) != 0) return EINVAL;
    void* pointer = mirel::realtime::countedAlignedAllocation(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

extern "C" void* valloc(size_t size) noexcept {
    count(RealtimeCall::alignedAlloc);
    return __libc_valloc(size);
}

extern "C" void* pvalloc(size_t size) noexcept {
    count(RealtimeCall::alignedAlloc);
    return __libc_pvalloc(size);
}

void* operator new(size_t size) { return mirel::realtime::newOrThrow(size); }
void* operator new[](size_t size) { return mirel::realtime::newOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    count(RealtimeCall::operatorNew);
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(size_t size, std::align_val_t alignment) { return mirel::realtime::alignedNewOrThrow(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) {
    return mirel::realtime::alignedNewOrThrow(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return mirel::realtime::alignedNew(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return mirel::realtime::alignedNew(size, alignment);
}
void operator delete(void* pointer) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete[](void* pointer) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete(void* pointer, size_t) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete[](void* pointer, size_t) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { mirel::realtime::deleteCounted(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    mirel::realtime::deleteCounted(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    mirel::realtime::deleteCounted(pointer);
}

// ---- Locks and waits --------------------------------------------------------------------------

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    count(RealtimeCall::mutexLock);
    return nextFunctions().mutexLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
    count(RealtimeCall::mutexTryLock);
    return nextFunctions().mutexTryLock(mutex);
}

extern "C" int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept {
    count(RealtimeCall::rwlockLock);
    return nextFunctions().readLock(lock);
}

extern "C" int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept {
    count(RealtimeCall::rwlockLock);
    return nextFunctions().writeLock(lock);
}

extern "C" int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    count(RealtimeCall::conditionWait);
    return nextFunctions().conditionWait(condition, mutex);
}

extern "C" int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until) {
    count(RealtimeCall::conditionWait);
    return nextFunctions().conditionTimedWait(condition, mutex, until);
}

extern "C" int sem_wait(sem_t* semaphore) {
    count(RealtimeCall::semaphoreWait);
    return nextFunctions().semaphoreWait(semaphore);
}

extern "C" int nanosleep(const timespec* duration, timespec* remaining) {
    count(RealtimeCall::sleep);
    return nextFunctions().nanosleep(duration, remaining);
}

extern "C" int usleep(useconds_t microseconds) {
    count(RealtimeCall::sleep);
    return nextFunctions().usleep(microseconds);
}

// ---- Files ------------------------------------------------------------------------------------

extern "C" int open(const char* path, int flags, ...) {
    count(RealtimeCall::open);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mirel::realtime::modeArgument(flags, arguments);
    va_end(arguments);
    return nextFunctions().open(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    count(RealtimeCall::open);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mirel::realtime::modeArgument(flags, arguments);
    va_end(arguments);
    return nextFunctions().open64(path, flags, mode);
}

extern "C" int openat(int directory, const char* path, int flags, ...) {
    count(RealtimeCall::open);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mirel::realtime::modeArgument(flags, arguments);
    va_end(arguments);
    return nextFunctions().openat(directory, path, flags, mode);
}

extern "C" FILE* fopen(const char* path, const char* mode) {
    count(RealtimeCall::fopen);
    return nextFunctions().fopen(path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
    count(RealtimeCall::fopen);
    return nextFunctions().fopen64(path, mode);
}

extern "C" int close(int fd) {
    count(RealtimeCall::close);
    return nextFunctions().close(fd);
}

extern "C" ssize_t read(int fd, void* buffer, size_t bytes) {
    count(RealtimeCall::read);
    return nextFunctions().read(fd, buffer, bytes);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t bytes) {
    count(RealtimeCall::write);
    return nextFunctions().write(fd, buffer, bytes);
}
