// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The file player: a sound file held in memory, played from its start and again from its start
// each time it ends, for as long as playback runs. Reading never allocates.

#include "audiofile/AudioData.h"

#include <atomic>
#include <cstdint>

namespace mirel::host {

class LoopPlayer {
public:
    static constexpr uint32_t kChannels = 2;

    /// `file` has one or two channels; one is played on both.
    explicit LoopPlayer(tools::AudioData file);

    double sampleRate() const { return mFile.sampleRate; }
    uint32_t fileChannels() const { return mFile.channelCount(); }
    int64_t frameCount() const { return mFile.frameCount(); }

    /// Any thread: the next read starts at the file's beginning.
    void rewind() { mRewind.store(true, std::memory_order_release); }
    /// Render thread: the next `frames` frames of the loop into both `output` channels.
    void read(float* const* output, uint32_t frames) noexcept;

private:
    tools::AudioData mFile;
    int64_t mPosition = 0; // render thread only
    std::atomic<bool> mRewind{true};
};

} // namespace mirel::host
