// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The host's side of render calls, for our own hosts that play the effect without an audio
// device (the offline renderer, the editor's signal feeder, the golden renders, tests and
// benchmarks): one render loop instead of one per host.
//
// Buffer model: audio is non-interleaved 32-bit float, one buffer per channel. The driver owns
// one output buffer per channel of `maxFramesPerCall` frames; a call renders into their start
// (or into buffers the caller names) and `output()` shows them until the next call. Input is
// not stored here: each call's pull-input block asks the `RenderInput` for the call's frames at
// the call's sample time and lets it write them straight into the unit's input storage.
//
// Threads: construct on any thread; then one thread at a time renders (for a live host its
// render thread). `render` and `renderInto` allocate nothing, lock nothing and wait for
// nothing themselves; they are as real-time safe as the render block and the `RenderInput`.

#include "au/AURenderBlock.h"
#include "au/AudioBufferList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace mirel {

/// Fills `frameCount` frames of every buffer in `channels` with the input from the host's
/// sample time `sampleTime` on. Called inside the render call, on the rendering thread.
using RenderInput = std::function<void(int64_t sampleTime, std::span<float* const> channels, uint32_t frameCount)>;

class RenderDriver {
public:
    RenderDriver(uint32_t channelCount, uint32_t maxFramesPerCall, RenderInput input);
    RenderDriver(const RenderDriver&) = delete;
    RenderDriver& operator=(const RenderDriver&) = delete;

    uint32_t channelCount() const noexcept { return mChannelCount; }
    uint32_t maxFramesPerCall() const noexcept { return mMaxFramesPerCall; }
    /// The host's sample time of the next call: 0 at first, advanced by every call.
    int64_t sampleTime() const noexcept { return mSampleTime; }
    void setSampleTime(int64_t sampleTime) noexcept { mSampleTime = sampleTime; }

    /// One render call of `frameCount` frames into the driver's own output buffers, with
    /// `events` (or none). Returns the render block's status, or
    /// `kAudioUnitErr_TooManyFramesToProcess` without a call for more than `maxFramesPerCall`.
    AUAudioUnitStatus render(const AURenderBlock& block, uint32_t frameCount,
                             const AURenderEvent* events = nullptr) noexcept;
    /// The same into the caller's buffers: one pointer per channel, each with room for
    /// `frameCount` frames.
    AUAudioUnitStatus renderInto(const AURenderBlock& block, std::span<float* const> output, uint32_t frameCount,
                                 const AURenderEvent* events = nullptr) noexcept;

    /// The driver's own output buffers, one pointer per channel: what the last `render` call
    /// wrote at their start.
    std::span<const float* const> output() const noexcept { return {mOwnOutput.data(), mChannelCount}; }

private:
    uint32_t mChannelCount;
    uint32_t mMaxFramesPerCall;
    RenderInput mInput;
    AURenderPullInputBlock mPullInput;
    int64_t mSampleTime = 0;
    std::vector<std::vector<float>> mOutputStorage;
    std::array<const float*, AudioBufferList::kMaxBuffers> mOwnOutput{};
    std::array<float*, AudioBufferList::kMaxBuffers> mOwnOutputWritable{};
    std::array<float*, AudioBufferList::kMaxBuffers> mInputChannels{};
};

} // namespace mirel
