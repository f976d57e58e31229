// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"
#include "kernel/RingPieces.h"
#include "kernel/SpectrumRoutines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace mirel {

/// The two sample rings of one channel's frame engine, and the count of samples since the last
/// frame.
///
/// Buffer model: `mInputRing` holds the last 2048 gained input samples, the oldest at
/// `mInputWritePos`, where the next one goes. `mOutputRing` is the overlap-add accumulator: the
/// wet sample at `mOutputReadPos` is read and cleared by each pull, and a frame's 2048 samples
/// are added from there on, so slot k of a frame comes out k samples later.
/// All operations are for the render thread (and for `clear`, a caller that knows no render
/// call is in progress).
class FrameRings {
public:
    /// Input samples still to come before a frame is due, at least 1: the last of them completes
    /// a hop.
    int32_t samplesUntilFrame() const noexcept { return mHopCounter < kHopSize - 1 ? kHopSize - mHopCounter : 1; }

    /// Takes `count` gained input samples (1 to `samplesUntilFrame()`); true when the last
    /// completes a hop, i.e. a frame is due now, before that sample's wet sample is pulled.
    bool pushRun(const float* samples, int32_t count) noexcept {
        writeInput(samples, count);
        const int32_t old = mHopCounter + count - 1;
        mHopCounter = old + 1;
        if (old < kHopSize - 1) return false;
        mHopCounter = 0;
        return true;
    }

    /// The next `count` wet samples (at most 2048), as that many `pull` calls would give them.
    void pullRun(float* wet, int32_t count) noexcept {
        forEachRingPiece<kFrameSize>(mOutputReadPos, count, [&](int32_t slot, int32_t offset, int32_t length) {
            std::memcpy(wet + offset, mOutputRing.data() + slot, length * sizeof(float));
            std::memset(mOutputRing.data() + slot, 0, length * sizeof(float));
        });
        mOutputReadPos = (mOutputReadPos + count) & kRingMask;
    }

    /// The next wet sample, its slot cleared for the frames still to come.
    float pull() noexcept {
        const float y = mOutputRing[mOutputReadPos];
        mOutputRing[mOutputReadPos] = 0.0f;
        mOutputReadPos = (mOutputReadPos + 1) & kRingMask;
        return y;
    }

    /// The last 2048 input samples, oldest first (the newest at 2047), each times the value of
    /// `window` at its place in the frame, into `frame`.
    void windowedInput(const float* window, float* frame, const SpectrumRoutines& routines) const noexcept {
        const int untilWrap = kFrameSize - mInputWritePos;
        routines.applyWindow(mInputRing.data() + mInputWritePos, window, frame, untilWrap);
        routines.applyWindow(mInputRing.data(), window + untilWrap, frame + untilWrap, mInputWritePos);
    }

    /// Adds `frame` (2048 samples) times `scale`, `window` and `gain` into the output ring from the
    /// read position on, in the two runs the ring wraps into.
    void overlapAdd(const float* frame, const float* window, float scale, float gain,
                    const SpectrumRoutines& routines) noexcept {
        const int untilWrap = kFrameSize - mOutputReadPos;
        routines.addWindowed(mOutputRing.data() + mOutputReadPos, frame, window, scale, gain, untilWrap);
        routines.addWindowed(mOutputRing.data(), frame + untilWrap, window + untilWrap, scale, gain, mOutputReadPos);
    }

    /// Takes `samples` into the input ring as `pushRun` would, without counting them towards a hop
    /// (for driving frames directly, as benchmarks do).
    void feedInput(std::span<const float> samples) noexcept {
        for (size_t start = 0; start < samples.size(); start += kFrameSize) {
            const auto count = static_cast<int32_t>(std::min<size_t>(samples.size() - start, kFrameSize));
            writeInput(samples.data() + start, count);
        }
    }

    /// Samples taken since the last frame (0 to 511).
    int32_t samplesSinceFrame() const noexcept { return mHopCounter; }
    /// Moves the hop count (for placing a hop boundary where a benchmark wants it).
    void setSamplesSinceFrame(int32_t samples) noexcept { mHopCounter = samples; }
    /// The overlap-add accumulator, in ring order.
    std::span<const float, kFrameSize> output() const noexcept { return mOutputRing; }

    /// Silence in both rings, the count at the start of a hop.
    void clear() noexcept {
        mInputRing.fill(0.0f);
        mInputWritePos = 0;
        mHopCounter = 0;
        mOutputRing.fill(0.0f);
        mOutputReadPos = 0;
    }

private:
    static constexpr int32_t kRingMask = kFrameSize - 1;

    /// `count` samples (at most 2048) into the input ring from the write position on.
    void writeInput(const float* samples, int32_t count) noexcept {
        forEachRingPiece<kFrameSize>(mInputWritePos, count, [&](int32_t slot, int32_t offset, int32_t length) {
            std::memcpy(mInputRing.data() + slot, samples + offset, length * sizeof(float));
        });
        mInputWritePos = (mInputWritePos + count) & kRingMask;
    }
    static_assert((kFrameSize & kRingMask) == 0, "the ring length must be a power of two");

    std::array<float, kFrameSize> mInputRing{};
    int32_t mInputWritePos = 0;
    int32_t mHopCounter = 0;
    std::array<float, kFrameSize> mOutputRing{};
    int32_t mOutputReadPos = 0;
};

} // namespace mirel
