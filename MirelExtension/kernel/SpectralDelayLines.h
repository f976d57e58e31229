// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"
#include "kernel/LargeBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace mirel {

/// The per-bin delay lines of one channel: the magnitudes and phases of the last 256 frames,
/// 1025 bins each.
///
/// Buffer model: frame-major, so that each frame's write is one contiguous row: slot s holds
/// the frame written at write position s, bin k of it at s * 1025 + k. All bins advance
/// together, so one write position serves them all; slot `mDelayWritePos` is written next.
class SpectralDelayLines {
public:
    /// Main thread, no render call in progress: obtains the memory once, uncleared (`clear`
    /// follows before any use).
    void allocate() {
        if (mStorage) return;
        mStorage = allocateLargeBuffer(2 * kValues);
        mMagDelayLines = mStorage.get();
        mPhaseDelayLines = mStorage.get() + kValues;
    }
    bool allocated() const noexcept { return mStorage != nullptr; }

    /// Render thread (or no render call in progress): every slot zero, writing from slot 0.
    void clear() noexcept {
        std::fill_n(mStorage.get(), 2 * kValues, 0.0f);
        mDelayWritePos = 0;
    }

    /// Render thread: the slot the current frame writes.
    int32_t writeSlot() const noexcept { return mDelayWritePos; }
    float* magnitudeRow(int32_t slot) noexcept { return mMagDelayLines + size_t(slot) * kBinCount; }
    float* phaseRow(int32_t slot) noexcept { return mPhaseDelayLines + size_t(slot) * kBinCount; }
    const float* magnitudes() const noexcept { return mMagDelayLines; }
    const float* phases() const noexcept { return mPhaseDelayLines; }
    /// Render thread: moves on to the next slot, after the current frame's row is written.
    void advance() noexcept { mDelayWritePos = (mDelayWritePos + 1) & kSlotMask; }

    /// The memory the lines hold, in bytes.
    size_t bytes() const noexcept { return allocated() ? 2 * kValues * sizeof(float) : 0; }

    static constexpr int32_t kSlotMask = kDelaySlots - 1;
    static_assert((kDelaySlots & kSlotMask) == 0, "the slot count must be a power of two");

private:
    static constexpr size_t kValues = size_t(kBinCount) * kDelaySlots;

    LargeBuffer mStorage; // the magnitudes, then the phases
    float* mMagDelayLines = nullptr;
    float* mPhaseDelayLines = nullptr;
    int32_t mDelayWritePos = 0;
};

} // namespace mirel
