// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "audiofile/AudioData.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "mirel-render/RenderOptions.h"
#include "mirel-render/RenderSource.h"

#include <cstdint>
#include <functional>
#include <span>

namespace mirel::tools {

/// Receives the output piece by piece, in order: one pointer per channel, `frameCount` samples each.
using OutputSink = std::function<void(std::span<const float* const> channels, uint32_t frameCount)>;
/// Told the fraction of the render done (0 to 1) after every render call.
using ProgressSink = std::function<void(double fraction)>;

/// The number of output frames a render of `inputFrames` gives: the input followed by the tail.
int64_t renderedFrameCount(int64_t inputFrames, double sampleRate, double tailSeconds);

/// Renders `input` through the prepared `effect` (see `prepareEffect`) the way a host does: its
/// render block is called in calls of `options.blockFrames` frames with a pull-input block that
/// feeds the input followed by silence. With `options.align` the first `kLatencySamples` output
/// frames are dropped (and as many more rendered). Throws `ToolError` when a render call fails
/// or the input cannot be read.
void renderThroughEffect(MirelExtensionAudioUnit& effect, RenderSource& input, const RenderOptions& options,
                         const OutputSink& output, const ProgressSink& progress = {});

/// `prepareEffect` with the options alone, then `renderThroughEffect` of the sound in memory.
void renderLikeHost(const AudioData& input, const RenderOptions& options, const OutputSink& output,
                    const ProgressSink& progress = {});

} // namespace mirel::tools
