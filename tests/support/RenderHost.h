// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The host's side of the render entry, for tests: owns a kernel, its input bus and its render
// helper the way the audio unit does, allocates render resources in the audio unit's order,
// takes the render block and calls it as a host would: with a running sample timeline, its own
// output buffers and a pull-input block that copies from a looping source signal.
//
// Once allocated, `render` neither allocates nor frees, so real-time tests can call it inside
// a counted section.
//
// Our other hosts share `RenderDriver` and the audio unit; this one builds the render entry below
// the audio unit on purpose, so that tests can hand it output lists, pull blocks and frame
// counts no well-behaved host would.

#include "plugin/AUProcessHelper.h"
#include "au/AURenderBlock.h"
#include "plugin/BufferedInputBus.h"
#include "kernel/MirelExtensionDSPKernel.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace mirel::test {

/// Deterministic broadband signal whose samples lie in ±[0.1, 0.5]: never zero, so a changed
/// gain or mix shows in every output sample.
inline std::vector<float> testSignal(size_t length, uint32_t seed) {
    std::vector<float> x(length);
    uint32_t state = seed * 2654435761u + 1u;
    for (float& sample : x) {
        state = state * 1664525u + 1013904223u;
        const float magnitude = 0.1f + 0.4f * float(state >> 8) / float(1u << 24);
        sample = (state & 1u) ? magnitude : -magnitude;
    }
    return x;
}

class RenderHost {
public:
    /// Written into the host's output buffers before each call, to show what was not touched.
    static constexpr float kUntouched = 1234.5f;
    static constexpr size_t kSourceLength = size_t(1) << 16;

    MirelExtensionDSPKernel kernel;
    BufferedInputBus inputBus;
    AUProcessHelper helper{kernel, inputBus};
    AURenderBlock renderBlock;

    /// One looping signal per channel, read at the call's sample time.
    std::vector<std::vector<float>> source;
    /// What the host hands to the render block; replace it to simulate other hosts.
    AURenderPullInputBlock pullInput;
    int pullCount = 0;
    /// Sample time of the next call; advanced by every call that succeeds.
    int64_t sampleTime = 100000;

    explicit RenderHost(int channels = 2) : mChannels(channels) {
        for (int c = 0; c < channels; ++c) source.push_back(testSignal(kSourceLength, uint32_t(c + 1)));
        pullInput = [this](AudioUnitRenderActionFlags*, const AudioTimeStamp* timestamp,
                           AUAudioFrameCount frames, int64_t, AudioBufferList* input) {
            ++pullCount;
            copySource(static_cast<int64_t>(timestamp->mSampleTime), frames, *input);
            return noErr;
        };
    }
    RenderHost(const RenderHost&) = delete;
    RenderHost& operator=(const RenderHost&) = delete;

    RenderHost& set(ParameterAddress address, float value) {
        kernel.setParameter(int64_t(address), value);
        return *this;
    }

    /// Render-resource allocation as the audio unit does it, then the host takes the block.
    RenderHost& allocate(AUHostMusicalContextBlock musicalContext = {}) {
        inputBus.allocateRenderResources(uint32_t(mChannels), kernel.maxFramesToRender());
        kernel.allocate(mChannels, 44100.0);
        helper.setChannelCount(uint32_t(mChannels), uint32_t(mChannels));
        mOutput.assign(size_t(mChannels), std::vector<float>(kernel.maxFramesToRender() + 1, kUntouched));
        renderBlock = makeRenderBlock(kernel, helper, std::move(musicalContext));
        return *this;
    }

    /// One render call into the host's own output buffers.
    AUAudioUnitStatus render(uint32_t frames, const AURenderEvent* events = nullptr) noexcept {
        AudioBufferList output = ownOutputList();
        for (auto& channel : mOutput) std::fill(channel.begin(), channel.end(), kUntouched);
        return render(frames, output, events);
    }

    /// One render call into a list the test made.
    AUAudioUnitStatus render(uint32_t frames, AudioBufferList& output, const AURenderEvent* events) noexcept {
        AudioTimeStamp timestamp;
        timestamp.mSampleTime = double(sampleTime);
        const AUAudioUnitStatus status = renderBlock(nullptr, &timestamp, frames, 0, &output, events, pullInput);
        if (status == noErr) sampleTime += frames;
        return status;
    }

    /// The host's output buffer of `channel` (sized for the largest call plus one frame).
    std::span<const float> output(int channel, uint32_t frames) const {
        return {mOutput[size_t(channel)].data(), frames};
    }

    /// The source samples that the call starting at `time` pulls for `channel`.
    float sourceAt(int channel, int64_t time) const {
        return source[size_t(channel)][size_t(time) % kSourceLength];
    }

private:
    void copySource(int64_t time, uint32_t frames, AudioBufferList& input) const noexcept {
        const uint32_t channels = std::min<uint32_t>(input.mNumberBuffers, uint32_t(source.size()));
        for (uint32_t c = 0; c < channels; ++c) {
            auto* data = static_cast<float*>(input.mBuffers[c].mData);
            const uint32_t room = input.mBuffers[c].mDataByteSize / sizeof(float);
            for (uint32_t i = 0; i < std::min(frames, room); ++i) data[i] = sourceAt(int(c), time + i);
        }
    }

    AudioBufferList ownOutputList() noexcept {
        AudioBufferList list;
        list.mNumberBuffers = uint32_t(mChannels);
        for (int c = 0; c < mChannels; ++c) {
            list.mBuffers[c].mDataByteSize = uint32_t(mOutput[size_t(c)].size() * sizeof(float));
            list.mBuffers[c].mData = mOutput[size_t(c)].data();
        }
        return list;
    }

    int mChannels;
    std::vector<std::vector<float>> mOutput;
};

} // namespace mirel::test
