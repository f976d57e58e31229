// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The counter itself: a deliberate allocation inside a counted section must be seen, through
// whichever allocation function it goes, or the render test below would prove nothing.
#include "realtime/RealtimeInterposer.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <new>
#include <ostream>
#include <vector>

namespace mirel::test {
namespace {

using mirel::realtime::AllocationCount;
using mirel::realtime::CountedSection;

/// Keeps the compiler from proving an allocation unused and removing it.
void escape(const void* pointer) { asm volatile("" : : "r"(pointer) : "memory"); }

struct alignas(64) CacheLine {
    std::array<char, 64> bytes;
};

struct DeliberateAllocation {
    const char* name;
    void (*allocateAndRelease)();
};

void PrintTo(const DeliberateAllocation& value, std::ostream* out) { *out << value.name; }

class AllocationCounter : public testing::TestWithParam<DeliberateAllocation> {};

TEST_P(AllocationCounter, SeesOneAllocationAndOneRelease) {
    CountedSection section;
    GetParam().allocateAndRelease();
    const AllocationCount count = section.stop();

    EXPECT_EQ(count.allocations, 1);
    EXPECT_EQ(count.releases, 1);
}

INSTANTIATE_TEST_SUITE_P(
    RealTime, AllocationCounter,
    testing::Values(
        DeliberateAllocation{"OperatorNew", [] { auto* p = new int(1); escape(p); delete p; }},
        DeliberateAllocation{"ArrayNew", [] { auto* p = new int[8]; escape(p); delete[] p; }},
        DeliberateAllocation{"NothrowNew", [] { auto* p = new (std::nothrow) int(1); escape(p); delete p; }},
        DeliberateAllocation{"AlignedNew", [] { auto* p = new CacheLine; escape(p); delete p; }},
        DeliberateAllocation{"AlignedArrayNew", [] { auto* p = new CacheLine[2]; escape(p); delete[] p; }},
        DeliberateAllocation{"Malloc", [] { void* p = std::malloc(16); escape(p); std::free(p); }},
        DeliberateAllocation{"Calloc", [] { void* p = std::calloc(4, 4); escape(p); std::free(p); }},
        DeliberateAllocation{"ReallocOfNothing", [] { void* p = std::realloc(nullptr, 16); escape(p); std::free(p); }},
        DeliberateAllocation{"AlignedAlloc", [] { void* p = std::aligned_alloc(64, 64); escape(p); std::free(p); }},
        DeliberateAllocation{"PosixMemalign",
                             [] {
                                 void* p = nullptr;
                                 if (posix_memalign(&p, 64, 64) == 0) escape(p);
                                 std::free(p);
                             }},
        DeliberateAllocation{"Memalign", [] { void* p = memalign(64, 64); escape(p); std::free(p); }},
        DeliberateAllocation{"Vector", [] { std::vector<float> v(16); escape(v.data()); }},
        DeliberateAllocation{"FunctionWithLargeCapture",
                             [] {
                                 std::array<double, 8> captured{};
                                 std::function<double()> f = [captured] { return captured[3]; };
                                 escape(&f);
                             }}),
    [](const auto& info) { return info.param.name; });

TEST(RealTimeCounter, SeesTheReleaseOfEarlierMemory) {
    void* earlier = std::malloc(32);
    escape(earlier);
    CountedSection section;
    std::free(earlier);
    const AllocationCount count = section.stop();

    EXPECT_EQ(count.allocations, 0);
    EXPECT_EQ(count.releases, 1);
}

} // namespace
} // namespace mirel::test
