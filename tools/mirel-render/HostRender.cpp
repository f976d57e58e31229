// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// A minimal host's render loop: the shared render driver calls the effect's render block as an
// audio application's real-time thread would, feeding the input and collecting the output.
#include "HostRender.h"

#include "EffectSession.h"
#include "RenderDriver.h"
#include "ToolError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace mirel::tools {

namespace {
/// Copies `frameCount` input frames from `start` into `channels`, silence past the end of the input.
void copyInputFrames(const AudioData& input, int64_t start, std::span<float* const> channels, uint32_t frameCount) {
    const int64_t available = std::clamp<int64_t>(input.frameCount() - start, 0, frameCount);
    const size_t count = std::min<size_t>(channels.size(), input.channelCount());
    for (size_t c = 0; c < count; ++c) {
        if (available > 0) std::memcpy(channels[c], input.channels[c].data() + start, size_t(available) * sizeof(float));
        std::fill(channels[c] + available, channels[c] + frameCount, 0.0f);
    }
}

/// Passes on the part of one call's output from rendered frame `firstKept` on.
void deliver(std::span<const float* const> rendered, int64_t callStart, uint32_t frameCount, int64_t firstKept,
             const OutputSink& output) {
    const auto skipped = uint32_t(std::clamp<int64_t>(firstKept - callStart, 0, frameCount));
    if (skipped == frameCount) return;
    std::array<const float*, AudioBufferList::kMaxBuffers> channels{};
    for (size_t c = 0; c < rendered.size(); ++c) channels[c] = rendered[c] + skipped;
    output(std::span<const float* const>(channels.data(), rendered.size()), frameCount - skipped);
}
} // namespace

int64_t renderedFrameCount(int64_t inputFrames, double sampleRate, double tailSeconds) {
    return inputFrames + std::llround(tailSeconds * sampleRate);
}

void renderThroughEffect(MirelExtensionAudioUnit& effect, const AudioData& input, const RenderOptions& options,
                         const OutputSink& output, const ProgressSink& progress) {
    const int64_t dropped = options.align ? kLatencySamples : 0;
    const int64_t total = dropped + renderedFrameCount(input.frameCount(), input.sampleRate, options.tailSeconds);
    RenderDriver driver(input.channelCount(), options.blockFrames,
                        [&input](int64_t start, std::span<float* const> channels, uint32_t frameCount) {
                            copyInputFrames(input, start, channels, frameCount);
                        });
    while (driver.sampleTime() < total) {
        const int64_t start = driver.sampleTime();
        const auto frameCount = uint32_t(std::min<int64_t>(options.blockFrames, total - start));
        const AUAudioUnitStatus status = driver.render(effect.renderBlock(), frameCount);
        if (status != noErr) {
            throw ToolError("the effect's render call at frame " + std::to_string(start) +
                            " failed with status " + std::to_string(status));
        }
        deliver(driver.output(), start, frameCount, dropped, output);
        if (progress) progress(double(start + frameCount) / double(total));
    }
}

void renderLikeHost(const AudioData& input, const RenderOptions& options, const OutputSink& output,
                    const ProgressSink& progress) {
    const std::shared_ptr<MirelExtensionAudioUnit> effect = prepareEffect(input, options);
    renderThroughEffect(*effect, input, options, output, progress);
}

} // namespace mirel::tools
