// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "AudioFileReader.h"

#include "ToolError.h"

#include <sndfile.h>

#include <memory>
#include <string>

namespace mirel::tools {

namespace {
struct SndfileCloser {
    void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr sf_count_t kChunkFrames = 16384;

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

/// Reads interleaved chunks until the end (the frame count in the header may be unknown).
void readAllFrames(SNDFILE* file, const std::filesystem::path& path, AudioData& audio) {
    const uint32_t channels = audio.channelCount();
    std::vector<float> interleaved(size_t(kChunkFrames) * channels);
    for (;;) {
        const sf_count_t got = sf_readf_float(file, interleaved.data(), kChunkFrames);
        if (got < 0) throw ToolError("cannot read " + quoted(path) + ": " + sf_strerror(file));
        if (got == 0) break;
        for (uint32_t c = 0; c < channels; ++c) {
            std::vector<float>& channel = audio.channels[c];
            for (sf_count_t i = 0; i < got; ++i) channel.push_back(interleaved[size_t(i) * channels + c]);
        }
    }
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        throw ToolError("cannot read " + quoted(path) + ": " + sf_strerror(file));
    }
}
} // namespace

AudioData readAudioFile(const std::filesystem::path& path, uint32_t maxChannels) {
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) throw ToolError("cannot read " + quoted(path) + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || uint32_t(info.channels) > maxChannels) {
        throw ToolError(quoted(path) + " has " + std::to_string(info.channels) +
                        " channels; only mono and stereo are supported");
    }
    AudioData audio;
    audio.sampleRate = info.samplerate;
    audio.channels.resize(size_t(info.channels));
    if (info.frames > 0 && info.frames < SF_COUNT_MAX) {
        for (auto& channel : audio.channels) channel.reserve(size_t(info.frames));
    }
    readAllFrames(file.get(), path, audio);
    return audio;
}

} // namespace mirel::tools
