// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The three-slot hand-off under a writer and a reader running flat out on two threads, with
// the two payloads the kernel hands over: classification snapshots and curves. The writer
// fills every element of publication n with n; the reader checks that each value it takes is
// whole (one number throughout), that numbers only grow (each publication at most once), and
// that the newest publication reaches it in the end. ThreadSanitizer sees any access to a slot
// while the other side uses it.
#include "kernel/CurveData.h"
#include "kernel/MirelExtensionDSPKernel.h"
#include "kernel/TripleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace mirel::test {
namespace {

struct ReaderLog {
    long taken = 0;
    long torn = 0;
    long repeatedOrOlder = 0;
    uint32_t newest = 0;

    void note(std::optional<uint32_t> number) {
        ++taken;
        if (!number) {
            ++torn;
            return;
        }
        if (*number <= newest) ++repeatedOrOlder;
        newest = std::max(newest, *number);
    }
};

struct HammerResult {
    ReaderLog reader;
    long writerMismatches = 0; // times `lastPublished` was not what the writer just published
};

/// Publishes 1 ... `count` through a fresh buffer while another thread takes what it can, and
/// returns what the reader saw, including one last acquire after the writer finished.
/// `fill(slot, n)` writes publication n; `read(slot)` returns n, or nothing for a mixed value.
template <typename T, typename Fill, typename Read>
HammerResult hammer(uint32_t count, Fill fill, Read read) {
    TripleBuffer<T> handoff;
    std::atomic<bool> readerRunning{false};
    std::atomic<bool> writing{true};
    HammerResult result;
    ReaderLog& log = result.reader;

    std::thread reader([&] {
        readerRunning.store(true, std::memory_order_release);
        while (writing.load(std::memory_order_acquire)) {
            if (handoff.acquire()) log.note(read(handoff.front()));
        }
    });
    while (!readerRunning.load(std::memory_order_acquire)) std::this_thread::yield();
    for (uint32_t n = 1; n <= count; ++n) {
        fill(handoff.back(), n);
        handoff.publish();
        if (read(handoff.lastPublished()) != n) ++result.writerMismatches;
        // Gives the reader turns even when both threads have to share one core.
        if (n % 16 == 0) std::this_thread::yield();
    }
    writing.store(false, std::memory_order_release);
    reader.join();
    if (handoff.acquire()) log.note(read(handoff.front()));
    return result;
}

void expectWholeAndInOrder(const HammerResult& result, uint32_t count) {
    const ReaderLog& log = result.reader;
    testing::Test::RecordProperty("taken", std::to_string(log.taken));
    EXPECT_EQ(log.torn, 0) << "of " << log.taken << " values taken";
    EXPECT_EQ(log.repeatedOrOlder, 0) << "of " << log.taken << " values taken";
    EXPECT_EQ(log.newest, count) << "the last publication never arrived";
    EXPECT_EQ(result.writerMismatches, 0);
}

TEST(TripleBufferHammer, SnapshotsArriveWholeAndInOrder) {
    constexpr uint32_t kPublications = 20000;
    const HammerResult result = hammer<ClassificationSnapshot>(
        kPublications, [](ClassificationSnapshot& slot, uint32_t n) { slot.fill(float(n)); },
        [](const ClassificationSnapshot& slot) -> std::optional<uint32_t> {
            for (float value : slot) {
                if (value != slot[0]) return std::nullopt;
            }
            return uint32_t(slot[0]);
        });
    expectWholeAndInOrder(result, kPublications);
}

TEST(TripleBufferHammer, CurvesArriveWholeAndInOrder) {
    constexpr uint32_t kPublications = 50000;
    // Publication n has 1 + n % 32 points, each carrying n in both fields.
    auto pointCount = [](uint32_t n) { return int32_t(1 + n % kMaxCurvePoints); };
    const HammerResult result = hammer<CurveData>(
        kPublications,
        [&](CurveData& slot, uint32_t n) {
            slot.count = pointCount(n);
            for (CurvePoint& point : slot.points) point = {float(n), float(n)};
        },
        [&](const CurveData& slot) -> std::optional<uint32_t> {
            const auto n = uint32_t(slot.points[0].freq);
            if (slot.count != pointCount(n)) return std::nullopt;
            for (const CurvePoint& point : slot.used()) {
                if (point.freq != float(n) || point.delay != float(n)) return std::nullopt;
            }
            return n;
        });
    expectWholeAndInOrder(result, kPublications);
}

} // namespace
} // namespace mirel::test
