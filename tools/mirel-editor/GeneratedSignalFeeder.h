// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "plugin/MirelExtensionAudioUnit.h"
#include "render/RenderDriver.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mirel::tools {

/// Stands in for an audio device: renders the effect, call by call, on a looped test sound with
/// held tones and regular percussive bursts, so that the classifier has both steady and onset
/// bins to report. The output is discarded. Everything is allocated on construction.
class GeneratedSignalFeeder {
public:
    static constexpr uint32_t kChannelCount = 2;
    static constexpr double kSampleRate = 44100.0;
    static constexpr uint32_t kMaximumFramesPerCall = 512;

    /// `effect` must be allocated for `kChannelCount` channels at `kSampleRate`, for calls of up
    /// to `kMaximumFramesPerCall` frames; it must outlive the feeder.
    explicit GeneratedSignalFeeder(MirelExtensionAudioUnit& effect);

    /// Renders the next `frameCount` frames of the sound in calls of at most
    /// `kMaximumFramesPerCall`. False when a render call failed.
    bool render(uint32_t frameCount);

private:
    void copyInput(int64_t start, std::span<float* const> channels, uint32_t frameCount) const;

    MirelExtensionAudioUnit& mEffect;
    std::vector<float> mLoop; ///< mono, looped
    RenderDriver mDriver;
};

} // namespace mirel::tools
