// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "audiofile/AudioFileReader.h"

#include "audiofile/AudioFileStream.h"
#include "audiofile/Interleave.h"

#include <span>

namespace mirel::tools {

AudioData readAudioFile(const std::filesystem::path& path, uint32_t maxChannels) {
    AudioFileStream stream(path, maxChannels);
    AudioData audio;
    audio.sampleRate = stream.sampleRate();
    audio.channels.resize(stream.channelCount());
    std::vector<float> block(AudioFileStream::kBlockFrames * stream.channelCount());
    std::vector<float*> channels(stream.channelCount());
    for (;;) {
        const size_t frames = stream.read(block.data(), AudioFileStream::kBlockFrames);
        if (frames == 0) break;
        const size_t start = audio.channels[0].size();
        for (size_t c = 0; c < channels.size(); ++c) {
            audio.channels[c].resize(start + frames);
            channels[c] = audio.channels[c].data() + start;
        }
        deinterleave(block.data(), channels.size(), std::span<float* const>(channels), frames);
    }
    return audio;
}

} // namespace mirel::tools
