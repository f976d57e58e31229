// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "audiofile/AudioFileWriter.h"

#include "audiofile/Interleave.h"
#include "files/ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <string>

namespace mirel::tools {

namespace {
std::string writeError(SNDFILE* file) { return std::string("cannot write the output: ") + sf_strerror(file); }
} // namespace

AudioFileWriter::AudioFileWriter(int descriptor, OutputFormat format, uint32_t channelCount,
                                 double sampleRate)
    : mChannelCount(channelCount), mInterleaved(kBlockFrames * channelCount) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = static_cast<int>(channelCount);
    info.format = sndfileFormatCode(format);
    mFile = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (mFile == nullptr) throw ToolError(writeError(nullptr));
    // The peak chunk of float files records the time of writing: leave it out so that equal
    // renders give equal files.
    sf_command(mFile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Integer formats clip samples beyond full scale instead of wrapping them around.
    sf_command(mFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter() {
    if (mFile != nullptr) sf_close(mFile);
}

void AudioFileWriter::write(std::span<const float* const> channels, size_t frameCount) {
    for (size_t done = 0; done < frameCount;) {
        const size_t frames = std::min(frameCount - done, kBlockFrames - mBufferedFrames);
        interleave(channels.first(mChannelCount), done, frames, mInterleaved.data() + mBufferedFrames * mChannelCount);
        mBufferedFrames += frames;
        done += frames;
        if (mBufferedFrames == kBlockFrames) writeBlock();
    }
}

void AudioFileWriter::writeBlock() {
    const sf_count_t written = sf_writef_float(mFile, mInterleaved.data(), sf_count_t(mBufferedFrames));
    if (written != sf_count_t(mBufferedFrames)) throw ToolError(writeError(mFile));
    mBufferedFrames = 0;
}

void AudioFileWriter::finish() {
    if (mBufferedFrames > 0) writeBlock();
    sf_write_sync(mFile);
    const int error = sf_error(mFile);
    SNDFILE* file = mFile;
    mFile = nullptr;
    const int closeError = sf_close(file);
    if (error != SF_ERR_NO_ERROR || closeError != 0) {
        throw ToolError(std::string("cannot write the output: ") + sf_error_number(error ? error : closeError));
    }
}

} // namespace mirel::tools
