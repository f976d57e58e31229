// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// A minimal host's render loop: it calls the effect's render block as an audio application's
// real-time thread would, feeding the input and collecting the output.
#include "HostRender.h"

#include "EffectSession.h"
#include "ToolError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mirel::tools {

namespace {
/// Copies `frameCount` input frames from `start` into `list`, silence past the end of the input.
void copyInputFrames(const AudioData& input, int64_t start, uint32_t frameCount, AudioBufferList& list) {
    const int64_t available = std::clamp<int64_t>(input.frameCount() - start, 0, frameCount);
    const uint32_t channels = std::min(list.mNumberBuffers, input.channelCount());
    for (uint32_t c = 0; c < channels; ++c) {
        auto* destination = static_cast<float*>(list.mBuffers[c].mData);
        if (available > 0) std::memcpy(destination, input.channels[c].data() + start, size_t(available) * sizeof(float));
        std::fill(destination + available, destination + frameCount, 0.0f);
    }
}

/// An output list over the host's own per-channel buffers, sized for a call of `frameCount`.
AudioBufferList outputListOver(std::vector<std::vector<float>>& buffers, uint32_t frameCount) {
    AudioBufferList list;
    list.mNumberBuffers = uint32_t(buffers.size());
    for (uint32_t c = 0; c < list.mNumberBuffers; ++c) {
        list.mBuffers[c].mNumberChannels = 1;
        list.mBuffers[c].mDataByteSize = frameCount * sizeof(float);
        list.mBuffers[c].mData = buffers[c].data();
    }
    return list;
}

/// Passes on the part of one call's output from rendered frame `firstKept` on.
void deliver(const AudioBufferList& list, int64_t callStart, uint32_t frameCount, int64_t firstKept,
             const OutputSink& output) {
    const auto skipped = uint32_t(std::clamp<int64_t>(firstKept - callStart, 0, frameCount));
    if (skipped == frameCount) return;
    std::array<const float*, AudioBufferList::kMaxBuffers> channels{};
    for (uint32_t c = 0; c < list.mNumberBuffers; ++c) {
        channels[c] = static_cast<const float*>(list.mBuffers[c].mData) + skipped;
    }
    output(std::span<const float* const>(channels.data(), list.mNumberBuffers), frameCount - skipped);
}
} // namespace

int64_t renderedFrameCount(int64_t inputFrames, double sampleRate, double tailSeconds) {
    return inputFrames + std::llround(tailSeconds * sampleRate);
}

void renderThroughEffect(MirelExtensionAudioUnit& effect, const AudioData& input, const RenderOptions& options,
                         const OutputSink& output, const ProgressSink& progress) {
    const uint32_t channels = input.channelCount();
    const AURenderBlock& renderBlock = effect.renderBlock();
    const int64_t dropped = options.align ? kLatencySamples : 0;
    const int64_t total = dropped + renderedFrameCount(input.frameCount(), input.sampleRate, options.tailSeconds);
    const AURenderPullInputBlock pullInput = [&input](AudioUnitRenderActionFlags*, const AudioTimeStamp* timestamp,
                                                      AUAudioFrameCount frameCount, int64_t,
                                                      AudioBufferList* inputData) {
        copyInputFrames(input, int64_t(timestamp->mSampleTime), frameCount, *inputData);
        return noErr;
    };
    std::vector<std::vector<float>> outputBuffers(channels, std::vector<float>(options.blockFrames));
    AudioTimeStamp timestamp;
    for (int64_t start = 0; start < total; start += options.blockFrames) {
        const auto frameCount = uint32_t(std::min<int64_t>(options.blockFrames, total - start));
        timestamp.mSampleTime = double(start);
        AudioBufferList outputList = outputListOver(outputBuffers, frameCount);
        AudioUnitRenderActionFlags flags = 0;
        const AUAudioUnitStatus status =
            renderBlock(&flags, &timestamp, frameCount, 0, &outputList, nullptr, pullInput);
        if (status != noErr) {
            throw ToolError("the effect's render call at frame " + std::to_string(start) +
                            " failed with status " + std::to_string(status));
        }
        deliver(outputList, start, frameCount, dropped, output);
        if (progress) progress(double(start + frameCount) / double(total));
    }
}

void renderLikeHost(const AudioData& input, const RenderOptions& options, const OutputSink& output,
                    const ProgressSink& progress) {
    const std::shared_ptr<MirelExtensionAudioUnit> effect = prepareEffect(input, options);
    renderThroughEffect(*effect, input, options, output, progress);
}

} // namespace mirel::tools
