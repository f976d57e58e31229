// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "AudioFileReader.h"

#include "ToolError.h"

#include <sndfile.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

namespace mirel::tools {

namespace {
struct SndfileCloser {
    void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

/// Frames read per call: large enough that the per-call cost vanishes, small enough that the
/// interleaved block stays in the cache while it is spread over the channels.
constexpr sf_count_t kChunkFrames = 65536;

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

/// Asks the system to back the reserved samples of `channel` with huge pages where it can: a
/// long input then costs a few dozen page faults instead of thousands. Only a hint.
void adviseHugePages(std::vector<float>& channel) {
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(channel.data());
    const uintptr_t end = begin + channel.capacity() * sizeof(float);
    const uintptr_t alignedBegin = (begin + page - 1) / page * page;
    if (end > alignedBegin) ::madvise(reinterpret_cast<void*>(alignedBegin), end - alignedBegin, MADV_HUGEPAGE);
}

/// Spreads `frames` interleaved frames over the channels, from frame `start` on.
void deinterleave(const float* interleaved, size_t frames, size_t start, AudioData& audio) {
    const size_t channels = audio.channels.size();
    for (size_t c = 0; c < channels; ++c) {
        float* destination = audio.channels[c].data() + start;
        for (size_t i = 0; i < frames; ++i) destination[i] = interleaved[i * channels + c];
    }
}

/// Reads the file in large interleaved blocks until its end (the frame count in the header may
/// be unknown), each block spread over the channels once; a mono file is read straight into its
/// channel.
void readAllFrames(SNDFILE* file, const std::filesystem::path& path, AudioData& audio) {
    const size_t channels = audio.channels.size();
    std::vector<float> interleaved(channels > 1 ? size_t(kChunkFrames) * channels : 0);
    size_t position = 0;
    for (;;) {
        if (audio.channels[0].size() < position + size_t(kChunkFrames)) {
            for (auto& channel : audio.channels) channel.resize(position + size_t(kChunkFrames));
        }
        float* target = channels > 1 ? interleaved.data() : audio.channels[0].data() + position;
        const sf_count_t got = sf_readf_float(file, target, kChunkFrames);
        if (got < 0) throw ToolError("cannot read " + quoted(path) + ": " + sf_strerror(file));
        if (got == 0) break;
        if (channels > 1) deinterleave(interleaved.data(), size_t(got), position, audio);
        position += size_t(got);
    }
    for (auto& channel : audio.channels) channel.resize(position);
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
        // Room for the announced frames and the one short read that finds the end.
        for (auto& channel : audio.channels) {
            channel.reserve(size_t(info.frames) + size_t(kChunkFrames));
            adviseHugePages(channel);
        }
    }
    readAllFrames(file.get(), path, audio);
    return audio;
}

} // namespace mirel::tools
