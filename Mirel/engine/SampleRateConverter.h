// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Stereo sample-rate conversion from the file's rate to the output device's, pulling its input
// block by block from a source (libsamplerate's sinc converter). Converting never allocates.

#include <samplerate.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace mirel::host {

class SampleRateConverter {
public:
    static constexpr uint32_t kChannels = 2;
    static constexpr uint32_t kSourceBlockFrames = 256;

    /// Fills `frames` frames of two channels at the source's rate; called on the render thread.
    using Source = std::function<void(float* const* output, uint32_t frames)>;

    SampleRateConverter(double sourceRate, double targetRate, uint32_t largestTargetBlock, Source source);
    ~SampleRateConverter();
    SampleRateConverter(const SampleRateConverter&) = delete;
    SampleRateConverter& operator=(const SampleRateConverter&) = delete;

    /// Render thread: `frames` frames at the target rate into both `output` channels.
    void render(float* const* output, uint32_t frames) noexcept;
    /// Forgets the converter's history (a new start of playback).
    void reset() noexcept;

private:
    void refill() noexcept;

    SRC_STATE* mState = nullptr;
    double mRatio;
    Source mSource;
    std::vector<float> mSourceChannels[kChannels];
    std::vector<float> mPending;  // interleaved source frames not yet converted
    uint32_t mPendingOffset = 0;
    uint32_t mPendingFrames = 0;
    std::vector<float> mConverted; // interleaved target frames
};

} // namespace mirel::host
