// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "audiofile/OutputFormat.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace mirel::tools {

/// Writes a sound file piece by piece into an already open, empty file descriptor (which it
/// does not close). The pieces are gathered, interleaved, into large blocks that go to the file
/// in one call each. The file carries no time stamp or other varying data, so the same samples
/// always give the same bytes.
class AudioFileWriter {
public:
    AudioFileWriter(int descriptor, OutputFormat format, uint32_t channelCount, double sampleRate);
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    /// Appends `frameCount` frames; `channels` holds one pointer per channel.
    void write(std::span<const float* const> channels, size_t frameCount);
    /// Writes what is gathered, completes the header and flushes everything; a write error is
    /// reported here at the latest.
    void finish();

    /// Frames gathered before they go to the file: enough that the per-call cost vanishes, few
    /// enough that the block stays in the nearest caches (and costs few page faults to set up).
    static constexpr size_t kBlockFrames = 8192;

private:

    void writeBlock();

    SNDFILE* mFile = nullptr;
    uint32_t mChannelCount;
    std::vector<float> mInterleaved; ///< kBlockFrames interleaved frames
    size_t mBufferedFrames = 0;
};

} // namespace mirel::tools
