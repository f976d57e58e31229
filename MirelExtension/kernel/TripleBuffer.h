// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <array>
#include <atomic>

namespace mirel {

/// Lock-free hand-off of a value from one writer thread to one reader thread.
///
/// Three slots: the writer owns one (`back`), the reader owns one (`front`), and the third sits
/// in the middle together with a "fresh" bit. `publish` swaps the writer's slot into the middle
/// and marks it fresh; `acquire` swaps a fresh middle slot into the reader's hands. Each side
/// only ever touches its own slot, so the reader never sees a slot the writer is filling, however
/// fast publications follow each other, and neither side waits for the other. A publication that
/// the reader has not taken yet is replaced by the next one: the reader always gets the newest
/// value, each one at most once.
template <typename T>
class TripleBuffer {
public:
    /// Writer side: the slot to fill before `publish`.
    T& back() noexcept { return mSlots[mBack]; }

    /// Writer side: hands the filled slot to the reader.
    void publish() noexcept {
        const int published = mBack;
        mBack = mMiddle.exchange(published | kFresh, std::memory_order_acq_rel) & kIndexMask;
        mLastPublished = published;
    }

    /// Writer side: the slot last published (the initial front slot before any publication).
    /// The writer never writes it until it publishes again, so the writer's thread may read it.
    const T& lastPublished() const noexcept { return mSlots[mLastPublished]; }

    /// Reader side: takes the newest publication, if one arrived since the last acquire.
    bool acquire() noexcept {
        if ((mMiddle.load(std::memory_order_relaxed) & kFresh) == 0) return false;
        mFront = mMiddle.exchange(mFront, std::memory_order_acq_rel) & kIndexMask;
        return true;
    }

    /// Reader side: true when a publication waits for `acquire`.
    bool hasFresh() const noexcept { return (mMiddle.load(std::memory_order_acquire) & kFresh) != 0; }

    /// Reader side: the slot taken by the last `acquire`.
    const T& front() const noexcept { return mSlots[mFront]; }

    /// Any slot, for callers that own both sides at the moment (no other thread running).
    T& slot(int index) noexcept { return mSlots[index]; }
    const T& slot(int index) const noexcept { return mSlots[index]; }
    static constexpr int slotCount() noexcept { return 3; }

private:
    static constexpr int kFresh = 4;
    static constexpr int kIndexMask = 3;

    std::array<T, 3> mSlots{};
    int mFront = 0;          // reader-owned
    std::atomic<int> mMiddle{1};
    int mBack = 2;           // writer-owned
    int mLastPublished = 0;  // writer-owned
};

} // namespace mirel
