// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "audiofile/AudioFileStream.h"
#include "mirel-render/RenderSource.h"

#include <filesystem>
#include <vector>

namespace mirel::tools {

/// A render's input read from a sound file in blocks as the render goes, so that however long
/// the file is only a block of it is in memory. Every frame is checked for hostile samples (see
/// `countHostileSamples`) as it is first read. A file that cannot be read twice (a pipe) is read
/// whole at once.
class InputFileSource final : public RenderSource {
public:
    /// Opens the file; with `countFirst` reads it through once (counting its frames and hostile
    /// samples) and goes back to its start. Throws `ToolError` like `readAudioFile`. Render
    /// calls take at most `AudioFileStream::kBlockFrames` frames.
    InputFileSource(const std::filesystem::path& path, uint32_t maxChannels, bool countFirst);

    AVAudioFormat format() const noexcept override;
    int64_t frameCount() const noexcept override;
    void prepare(int64_t start, uint32_t frameCount) override;
    void copy(int64_t start, std::span<float* const> channels, uint32_t frameCount) const noexcept override;

    /// True once every frame of the file has been read (and counted).
    bool countedAll() const noexcept { return mCountedAll; }
    /// The hostile samples among the frames read so far: all of them once `countedAll`.
    int64_t hostileSampleCount() const noexcept { return mHostileSampleCount; }
    /// Reads the rest of the file to complete the count, when a render stops early; the source
    /// feeds nothing more after it. Throws `ToolError` when the file cannot be read.
    void countToTheEnd();

private:
    /// Reads up to `frameCount` next frames into `interleaved`, counting those read for the
    /// first time; returns the frames read.
    size_t readCounted(float* interleaved, size_t frameCount);
    /// Reads on into the window after its first `keptFrames` frames.
    void fill(size_t keptFrames);
    void loadWhole();

    AudioFileStream mStream;
    size_t mChannelCount;
    int64_t mFramesCounted = 0;
    int64_t mHostileSampleCount = 0;
    bool mCountedAll = false;
    /// Interleaved frames of the file from `mWindowStart` on: `mWindowFrames` of them are read.
    std::vector<float> mWindow;
    int64_t mWindowStart = 0;
    size_t mWindowFrames = 0;
    /// The read since the last rewind has reached the end of the file.
    bool mAtEnd = false;
};

} // namespace mirel::tools
