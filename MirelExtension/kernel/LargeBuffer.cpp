// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "kernel/LargeBuffer.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mirel {

namespace {
constexpr size_t kHugePageBytes = size_t(2) << 20;
} // namespace

void LargeBufferFree::operator()(float* p) const noexcept { std::free(p); }

LargeBuffer allocateLargeBuffer(size_t count) {
    const size_t bytes = count * sizeof(float);
    // aligned_alloc wants a multiple of the alignment; the tail beyond `bytes` is never touched.
    const size_t reserved = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* p = std::aligned_alloc(kHugePageBytes, reserved);
    if (p == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the whole huge pages that the buffer fills: a huge page for a few trailing bytes would
    // make resident far more memory than the buffer holds.
    const size_t wholeHugePages = bytes / kHugePageBytes * kHugePageBytes;
    if (wholeHugePages > 0) madvise(p, wholeHugePages, MADV_HUGEPAGE); // a hint: failure is harmless
#endif
    return LargeBuffer(static_cast<float*>(p));
}

} // namespace mirel
