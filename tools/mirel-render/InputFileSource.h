// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "AudioFileStream.h"
#include "RenderSource.h"

#include <filesystem>
#include <vector>

namespace mirel::tools {

/// A render's input read from a sound file in blocks, so that however long the file is only a
/// block of it is in memory. Opening reads the file once through to count its frames and its
/// hostile samples (see `countHostileSamples`), then goes back to its start; the render reads it
/// again as it goes. A file that cannot be read twice (a pipe) is read whole instead.
class InputFileSource final : public RenderSource {
public:
    /// Throws `ToolError` like `readAudioFile`. The largest render call takes at most
    /// `AudioFileStream::kBlockFrames` frames.
    InputFileSource(const std::filesystem::path& path, uint32_t maxChannels);

    AVAudioFormat format() const noexcept override;
    int64_t frameCount() const noexcept override { return mFrameCount; }
    void prepare(int64_t start, uint32_t frameCount) override;
    void copy(int64_t start, std::span<float* const> channels, uint32_t frameCount) const noexcept override;

    /// The input's samples that are no audio, counted when it was opened.
    int64_t hostileSampleCount() const noexcept { return mHostileSampleCount; }

private:
    void scanToTheEnd();
    void loadWhole();
    /// Reads on into the window after its first `keptFrames` frames; returns the frames read.
    size_t fill(size_t keptFrames);

    AudioFileStream mStream;
    size_t mChannelCount;
    int64_t mFrameCount = 0;
    int64_t mHostileSampleCount = 0;
    /// Interleaved frames of the file from `mWindowStart` on: `mWindowFrames` of them are read.
    std::vector<float> mWindow;
    int64_t mWindowStart = 0;
    size_t mWindowFrames = 0;
};

} // namespace mirel::tools
