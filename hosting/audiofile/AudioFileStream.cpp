// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "audiofile/AudioFileStream.h"

#include "files/ToolError.h"

#include <sndfile.h>

#include <string>

namespace mirel::tools {

namespace {
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
} // namespace

void AudioFileStream::Closer::operator()(SNDFILE* file) const noexcept { sf_close(file); }

AudioFileStream::AudioFileStream(const std::filesystem::path& path, uint32_t maxChannels) : mPath(path) {
    SF_INFO info{};
    mFile.reset(sf_open(path.c_str(), SFM_READ, &info));
    if (!mFile) throw ToolError("cannot read " + quoted(path) + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || uint32_t(info.channels) > maxChannels) {
        throw ToolError(quoted(path) + " has " + std::to_string(info.channels) +
                        " channels; only mono and stereo are supported");
    }
    mSampleRate = info.samplerate;
    mChannelCount = uint32_t(info.channels);
    mSeekable = info.seekable != 0;
    if (info.frames > 0 && info.frames < SF_COUNT_MAX) mAnnouncedFrameCount = info.frames;
}

void AudioFileStream::failReading() const {
    throw ToolError("cannot read " + quoted(mPath) + ": " + sf_strerror(mFile.get()));
}

size_t AudioFileStream::read(float* interleaved, size_t frameCount) {
    const sf_count_t got = sf_readf_float(mFile.get(), interleaved, sf_count_t(frameCount));
    if (got < 0) failReading();
    // A short read is the end of the file, or a fault that libsndfile records.
    if (size_t(got) < frameCount && sf_error(mFile.get()) != SF_ERR_NO_ERROR) failReading();
    return size_t(got);
}

void AudioFileStream::rewind() {
    if (sf_seek(mFile.get(), 0, SEEK_SET) != 0) failReading();
}

} // namespace mirel::tools
