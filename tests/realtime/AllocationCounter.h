// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Counts the heap traffic of a stretch of code. This test binary replaces every global
// allocation function (CountingAllocator.cpp): each allocation or release made while a
// `CountedSection` is open, by any thread and through any of them, is counted.

namespace mirel::test {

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

/// Counts from construction until `stop` (or destruction). Sections do not nest.
class CountedSection {
public:
    CountedSection() noexcept;
    ~CountedSection();
    CountedSection(const CountedSection&) = delete;
    CountedSection& operator=(const CountedSection&) = delete;

    /// Ends counting and returns what happened since construction.
    AllocationCount stop() noexcept;

private:
    bool mOpen = true;
};

} // namespace mirel::test
