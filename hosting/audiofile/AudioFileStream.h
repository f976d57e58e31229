// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

typedef struct sf_private_tag SNDFILE;

namespace mirel::tools {

/// A sound file (WAV, AIFF, FLAC or anything else libsndfile reads) open for reading from its
/// start to its end in interleaved blocks of float samples, so that however long it is only a
/// block at a time is in memory; integer formats come back scaled to -1..1.
class AudioFileStream {
public:
    /// Frames read per block by the readers built on this stream: large enough that the per-call
    /// cost vanishes, small enough that an interleaved block stays in the nearest caches while it
    /// is spread over the channels.
    static constexpr size_t kBlockFrames = 8192;

    /// Opens the file. Throws `ToolError` when it is missing or unreadable, or has more than
    /// `maxChannels` channels.
    AudioFileStream(const std::filesystem::path& path, uint32_t maxChannels);

    double sampleRate() const noexcept { return mSampleRate; }
    uint32_t channelCount() const noexcept { return mChannelCount; }
    /// Whether `rewind` works: false for a pipe, which can be read only once.
    bool seekable() const noexcept { return mSeekable; }
    /// The frame count the file's header announces; 0 when it announces none. Only the reads
    /// tell the true count (a damaged file may hold fewer).
    int64_t announcedFrameCount() const noexcept { return mAnnouncedFrameCount; }

    /// Reads up to `frameCount` next frames into `interleaved` (room for `frameCount` frames of
    /// every channel) and returns how many it read: fewer only at the end of the file (the frame
    /// count in the header may be unknown). Throws `ToolError` when the file cannot be read.
    size_t read(float* interleaved, size_t frameCount);
    /// Goes back to the first frame. Throws `ToolError` when it cannot.
    void rewind();

private:
    struct Closer {
        void operator()(SNDFILE* file) const noexcept;
    };

    [[noreturn]] void failReading() const;

    std::filesystem::path mPath;
    std::unique_ptr<SNDFILE, Closer> mFile;
    double mSampleRate = 0.0;
    uint32_t mChannelCount = 0;
    bool mSeekable = false;
    int64_t mAnnouncedFrameCount = 0;
};

} // namespace mirel::tools
