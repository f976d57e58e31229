// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A minimal host for tests of the audio-unit object: sets the bus formats, allocates render
// resources and renders whole signals through the unit's render block in fixed-size calls.

#include "MirelExtensionAudioUnit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mirel::test {

/// Allocates `unit` for `channels` channels at `sampleRate`; returns the allocation status.
inline OSStatus allocateUnit(MirelExtensionAudioUnit& unit, uint32_t channels, double sampleRate = 44100.0) {
    unit.inputBusses()[0].setFormat({sampleRate, channels});
    unit.outputBusses()[0].setFormat({sampleRate, channels});
    return unit.allocateRenderResources();
}

/// Renders `input` (one vector per channel) through the unit's render block in calls of
/// `block` frames; the host's sample time starts at 0.
inline std::vector<std::vector<float>> renderThrough(MirelExtensionAudioUnit& unit,
                                                     const std::vector<std::vector<float>>& input,
                                                     uint32_t block = 256) {
    const size_t length = input[0].size();
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(length));
    size_t position = 0;
    const AURenderPullInputBlock pull = [&](AudioUnitRenderActionFlags*, const AudioTimeStamp*,
                                            AUAudioFrameCount frames, int64_t, AudioBufferList* list) {
        for (uint32_t c = 0; c < list->mNumberBuffers && c < input.size(); ++c) {
            std::copy_n(input[c].begin() + long(position), frames, static_cast<float*>(list->mBuffers[c].mData));
        }
        return noErr;
    };
    for (; position < length; position += block) {
        const auto frames = uint32_t(std::min<size_t>(block, length - position));
        AudioBufferList list;
        list.mNumberBuffers = uint32_t(input.size());
        for (size_t c = 0; c < input.size(); ++c) {
            list.mBuffers[c].mData = output[c].data() + position;
            list.mBuffers[c].mDataByteSize = frames * sizeof(float);
        }
        AudioTimeStamp timestamp;
        timestamp.mSampleTime = double(position);
        if (unit.renderBlock()(nullptr, &timestamp, frames, 0, &list, nullptr, pull) != noErr) return {};
    }
    return output;
}

} // namespace mirel::test
