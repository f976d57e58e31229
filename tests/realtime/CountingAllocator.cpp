// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Counting replacements of every global allocation function of this test binary.
//
// The C functions replace glibc's by symbol interposition, so they also catch what libstdc++,
// FFTW and glibc itself allocate; they hand the work to glibc's own allocator through its
// exported `__libc_*` entry points. Every form of operator new and delete goes through them.
// The counters are process-wide on purpose: an allocation on any thread inside a counted
// section is a failure.
#include "realtime/AllocationCounter.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

void noteAllocation() noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

void noteRelease(const void* pointer) noexcept {
    if (pointer != nullptr && counting.load(std::memory_order_relaxed)) {
        releases.fetch_add(1, std::memory_order_relaxed);
    }
}

bool isPowerOfTwo(size_t value) noexcept { return value != 0 && (value & (value - 1)) == 0; }

void* allocateOrThrow(size_t size) {
    if (void* pointer = malloc(size == 0 ? 1 : size)) return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrNull(size_t size, std::align_val_t alignment) noexcept {
    const size_t align = std::max(static_cast<size_t>(alignment), sizeof(void*));
    void* pointer = nullptr;
    return posix_memalign(&pointer, align, size == 0 ? 1 : size) == 0 ? pointer : nullptr;
}

void* allocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
    if (void* pointer = allocateAlignedOrNull(size, alignment)) return pointer;
    throw std::bad_alloc();
}

} // namespace

// ---- C allocation functions -----------------------------------------------------------------

extern "C" void* malloc(size_t size) noexcept {
    noteAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept {
    noteAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size) noexcept {
    noteRelease(pointer);
    noteAllocation();
    return __libc_realloc(pointer, size);
}

extern "C" void* reallocarray(void* pointer, size_t count, size_t size) noexcept {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(pointer, bytes);
}

extern "C" void free(void* pointer) noexcept {
    noteRelease(pointer);
    __libc_free(pointer);
}

extern "C" void* memalign(size_t alignment, size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept {
    return memalign(alignment, size);
}

extern "C" int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

extern "C" void* valloc(size_t size) noexcept {
    noteAllocation();
    return __libc_valloc(size);
}

extern "C" void* pvalloc(size_t size) noexcept {
    noteAllocation();
    return __libc_pvalloc(size);
}

// ---- operator new and delete, every form ----------------------------------------------------

void* operator new(size_t size) { return allocateOrThrow(size); }
void* operator new[](size_t size) { return allocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void* operator new(size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAlignedOrNull(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAlignedOrNull(size, alignment);
}

void operator delete(void* pointer) noexcept { free(pointer); }
void operator delete[](void* pointer) noexcept { free(pointer); }
void operator delete(void* pointer, size_t) noexcept { free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { free(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { free(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { free(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { free(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { free(pointer); }

// ---- Counted sections -----------------------------------------------------------------------

namespace mirel::test {

CountedSection::CountedSection() noexcept {
    allocations.store(0, std::memory_order_relaxed);
    releases.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_seq_cst);
}

CountedSection::~CountedSection() {
    if (mOpen) stop();
}

AllocationCount CountedSection::stop() noexcept {
    counting.store(false, std::memory_order_seq_cst);
    mOpen = false;
    return {allocations.load(std::memory_order_relaxed), releases.load(std::memory_order_relaxed)};
}

} // namespace mirel::test
