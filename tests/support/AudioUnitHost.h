// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A minimal host for tests of the audio-unit object: sets the bus formats, allocates render
// resources and renders whole signals through the unit's render block in fixed-size calls
// (with the shared render driver).

#include "plugin/MirelExtensionAudioUnit.h"
#include "render/RenderDriver.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace mirel::test {

/// Allocates `unit` for `channels` channels at `sampleRate`; returns the allocation status.
inline OSStatus allocateUnit(MirelExtensionAudioUnit& unit, uint32_t channels, double sampleRate = 44100.0) {
    unit.inputBusses()[0].setFormat({sampleRate, channels});
    unit.outputBusses()[0].setFormat({sampleRate, channels});
    return unit.allocateRenderResources();
}

/// Renders `input` (one vector per channel) through the unit's render block in calls of
/// `block` frames; the host's sample time starts at 0. Empty when a call fails.
inline std::vector<std::vector<float>> renderThrough(MirelExtensionAudioUnit& unit,
                                                     const std::vector<std::vector<float>>& input,
                                                     uint32_t block = 256) {
    const size_t length = input[0].size();
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(length));
    RenderDriver driver(uint32_t(input.size()), block,
                        [&input](int64_t start, std::span<float* const> channels, uint32_t frames) {
                            for (size_t c = 0; c < channels.size() && c < input.size(); ++c) {
                                std::copy_n(input[c].begin() + start, frames, channels[c]);
                            }
                        });
    std::vector<float*> at(input.size());
    for (size_t position = 0; position < length; position += block) {
        const auto frames = uint32_t(std::min<size_t>(block, length - position));
        for (size_t c = 0; c < input.size(); ++c) at[c] = output[c].data() + position;
        if (driver.renderInto(unit.renderBlock(), at, frames) != noErr) return {};
    }
    return output;
}

} // namespace mirel::test
