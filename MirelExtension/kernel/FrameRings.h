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
/// Buffer model: `inputRing` holds the last 2048 gained input samples, the oldest at
/// `inputWritePos`, where the next one goes. `outputRing` is the overlap-add accumulator: the
/// wet sample at `outputReadPos` is read and cleared by each pull, and a frame's 2048 samples
/// are added from there on, so slot k of a frame comes out k samples later.
/// All operations are for the render thread (and for `clear`, a caller that knows no render
/// call is in progress).
class FrameRings {
public:
    /// Input samples still to come before a frame is due, at least 1: the last of them completes
    /// a hop.
    int32_t samplesUntilFrame() const noexcept { return hopCounter < kHopSize - 1 ? kHopSize - hopCounter : 1; }

    /// Takes `count` gained input samples (1 to `samplesUntilFrame()`); true when the last
    /// completes a hop, i.e. a frame is due now, before that sample's wet sample is pulled.
    bool pushRun(const float* samples, int32_t count) noexcept {
        writeInput(samples, count);
        const int32_t old = hopCounter + count - 1;
        hopCounter = old + 1;
        if (old < kHopSize - 1) return false;
        hopCounter = 0;
        return true;
    }

    /// The next `count` wet samples (at most 2048), as that many `pull` calls would give them.
    void pullRun(float* wet, int32_t count) noexcept {
        forEachRingPiece<kFrameSize>(outputReadPos, count, [&](int32_t slot, int32_t offset, int32_t length) {
            std::memcpy(wet + offset, outputRing.data() + slot, length * sizeof(float));
            std::memset(outputRing.data() + slot, 0, length * sizeof(float));
        });
        outputReadPos = (outputReadPos + count) & kRingMask;
    }

    /// The next wet sample, its slot cleared for the frames still to come.
    float pull() noexcept {
        const float y = outputRing[outputReadPos];
        outputRing[outputReadPos] = 0.0f;
        outputReadPos = (outputReadPos + 1) & kRingMask;
        return y;
    }

    /// The last 2048 input samples, oldest first (the newest at 2047), each times the value of
    /// `window` at its place in the frame, into `frame`.
    void windowedInput(const float* window, float* frame, const SpectrumRoutines& routines) const noexcept {
        const int untilWrap = kFrameSize - inputWritePos;
        routines.applyWindow(inputRing.data() + inputWritePos, window, frame, untilWrap);
        routines.applyWindow(inputRing.data(), window + untilWrap, frame + untilWrap, inputWritePos);
    }

    /// Adds `frame` (2048 samples) times `scale`, `window` and `gain` into the output ring from the
    /// read position on, in the two runs the ring wraps into.
    void overlapAdd(const float* frame, const float* window, float scale, float gain,
                    const SpectrumRoutines& routines) noexcept {
        const int untilWrap = kFrameSize - outputReadPos;
        routines.addWindowed(outputRing.data() + outputReadPos, frame, window, scale, gain, untilWrap);
        routines.addWindowed(outputRing.data(), frame + untilWrap, window + untilWrap, scale, gain, outputReadPos);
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
    int32_t samplesSinceFrame() const noexcept { return hopCounter; }
    /// Moves the hop count (for placing a hop boundary where a benchmark wants it).
    void setSamplesSinceFrame(int32_t samples) noexcept { hopCounter = samples; }
    /// The overlap-add accumulator, in ring order.
    std::span<const float, kFrameSize> output() const noexcept { return outputRing; }

    /// Silence in both rings, the count at the start of a hop.
    void clear() noexcept {
        inputRing.fill(0.0f);
        inputWritePos = 0;
        hopCounter = 0;
        outputRing.fill(0.0f);
        outputReadPos = 0;
    }

private:
    static constexpr int32_t kRingMask = kFrameSize - 1;

    /// `count` samples (at most 2048) into the input ring from the write position on.
    void writeInput(const float* samples, int32_t count) noexcept {
        forEachRingPiece<kFrameSize>(inputWritePos, count, [&](int32_t slot, int32_t offset, int32_t length) {
            std::memcpy(inputRing.data() + slot, samples + offset, length * sizeof(float));
        });
        inputWritePos = (inputWritePos + count) & kRingMask;
    }
    static_assert((kFrameSize & kRingMask) == 0, "the ring length must be a power of two");

    std::array<float, kFrameSize> inputRing{};
    int32_t inputWritePos = 0;
    int32_t hopCounter = 0;
    std::array<float, kFrameSize> outputRing{};
    int32_t outputReadPos = 0;
};

} // namespace mirel
