// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// A minimal host's render loop: the shared render driver calls the effect's render block as an
// audio application's render thread would, feeding the input and collecting the output.
#include "mirel-render/HostRender.h"

#include "mirel-render/EffectSession.h"
#include "render/RenderDriver.h"
#include "files/ToolError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace mirel::tools {

namespace {
/// A sound already in memory as the input.
class AudioDataSource final : public RenderSource {
public:
    explicit AudioDataSource(const AudioData& input) : mInput(input) {}

    AVAudioFormat format() const noexcept override { return {mInput.sampleRate, mInput.channelCount()}; }
    int64_t frameCount() const noexcept override { return mInput.frameCount(); }
    void prepare(int64_t, uint32_t) override {}
    void copy(int64_t start, std::span<float* const> channels, uint32_t frameCount) const noexcept override {
        const int64_t available = std::clamp<int64_t>(mInput.frameCount() - start, 0, frameCount);
        const size_t count = std::min<size_t>(channels.size(), mInput.channelCount());
        for (size_t c = 0; c < count; ++c) {
            if (available > 0) {
                std::memcpy(channels[c], mInput.channels[c].data() + start, size_t(available) * sizeof(float));
            }
            std::fill(channels[c] + available, channels[c] + frameCount, 0.0f);
        }
    }

private:
    const AudioData& mInput;
};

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

void renderThroughEffect(MirelExtensionAudioUnit& effect, RenderSource& input, const RenderOptions& options,
                         const OutputSink& output, const ProgressSink& progress) {
    const int64_t dropped = options.align ? kLatencySamples : 0;
    const AVAudioFormat format = input.format();
    RenderDriver driver(format.channelCount, options.blockFrames,
                        [&input](int64_t start, std::span<float* const> channels, uint32_t frameCount) {
                            input.copy(start, channels, frameCount);
                        });
    for (;;) {
        const int64_t start = driver.sampleTime();
        // Read ahead first: the input's length may become known only now (see frameCount).
        input.prepare(start, options.blockFrames);
        const int64_t total = dropped + renderedFrameCount(input.frameCount(), format.sampleRate, options.tailSeconds);
        if (start >= total) break;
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
    AudioDataSource source(input);
    const std::shared_ptr<MirelExtensionAudioUnit> effect = prepareEffect(source.format(), options);
    renderThroughEffect(*effect, source, options, output, progress);
}

} // namespace mirel::tools
