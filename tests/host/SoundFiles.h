// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Sounds the host tests compare: files that mirel-render writes, raw recordings of a device,
// their level, and a comparison of a recording with a render of the same sound that survives
// an unknown latency and late blocks.

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mirel::test {

using Channels = std::vector<std::vector<float>>;

inline Channels deinterleave(const std::vector<float>& interleaved, size_t channelCount) {
    const size_t frames = channelCount == 0 ? 0 : interleaved.size() / channelCount;
    Channels channels(channelCount, std::vector<float>(frames));
    for (size_t frame = 0; frame < frames; ++frame)
        for (size_t c = 0; c < channelCount; ++c) channels[c][frame] = interleaved[frame * channelCount + c];
    return channels;
}

inline Channels readSound(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> interleaved(size_t(info.frames * info.channels));
    sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    return deinterleave(interleaved, size_t(info.channels));
}

/// Writes `channels` as a 32-bit float WAV file.
inline bool writeSound(const std::filesystem::path& path, const Channels& channels, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = int(channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    const size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<float> interleaved(frames * channels.size());
    for (size_t frame = 0; frame < frames; ++frame)
        for (size_t c = 0; c < channels.size(); ++c) interleaved[frame * channels.size() + c] = channels[c][frame];
    const bool written = sf_writef_float(file, interleaved.data(), sf_count_t(frames)) == sf_count_t(frames);
    return sf_close(file) == 0 && written;
}

/// Interleaved 32-bit float samples without a header, at most `frames` frames of them.
inline Channels readRawFloats(const std::filesystem::path& path, size_t channelCount, size_t frames) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> interleaved(frames * channelCount);
    in.read(reinterpret_cast<char*>(interleaved.data()), std::streamsize(interleaved.size() * sizeof(float)));
    interleaved.resize(size_t(in.gcount()) / sizeof(float));
    return deinterleave(interleaved, channelCount);
}

inline double rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

/// Converts `samples` from one sample rate to another (libsamplerate's best converter).
inline std::vector<float> resampled(const std::vector<float>& samples, double from, double to) {
    if (from == to) return samples;
    std::vector<float> out(size_t(double(samples.size()) * to / from) + 1);
    SRC_DATA data{};
    data.data_in = samples.data();
    data.input_frames = long(samples.size());
    data.data_out = out.data();
    data.output_frames = long(out.size());
    data.src_ratio = to / from;
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) return {};
    out.resize(size_t(data.output_frames_gen));
    return out;
}

/// A recording against a render of the same sound at the same rate, piece by piece.
struct WaveformMatch {
    double correlation = -1.0;  ///< sample by sample where a piece fits the render best, -1 to 1
    double levelDecibels = 0.0; ///< the piece's level over the render's there
};

namespace detail {
/// Where in `reference` the `length` samples at `piece` differ least (squared error).
inline size_t closestStretch(const std::vector<float>& reference, const float* piece, size_t length) {
    double bestError = INFINITY;
    size_t best = 0;
    for (size_t lag = 0; lag + length <= reference.size(); ++lag) {
        double error = 0.0;
        for (size_t i = 0; i < length && error < bestError; ++i) {
            const double d = double(reference[lag + i]) - piece[i];
            error += d * d;
        }
        if (error < bestError) bestError = error, best = lag;
    }
    return best;
}

inline WaveformMatch compareAt(const float* piece, const float* reference, size_t length) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < length; ++i) ab += double(piece[i]) * reference[i], aa += double(piece[i]) * piece[i],
                                        bb += double(reference[i]) * reference[i];
    if (aa <= 0.0 || bb <= 0.0) return {};
    return {ab / std::sqrt(aa * bb), 10.0 * std::log10(aa / bb)};
}
} // namespace detail

/// `pieces` pieces of `pieceFrames` spread over the recording's loud part (a piece quieter than
/// `quiet` is passed over), each found where it fits the render best: the median of their
/// matches. Pieces on their own keep matching where the recording slips against the render (a
/// block the effect answered late is a gap of silence, and the rest comes a block later); the
/// render's own dry share does not make a piece of another sound match.
inline WaveformMatch matchWaveform(const std::vector<float>& recording, const std::vector<float>& render,
                                   size_t pieceFrames, size_t pieces, double quiet) {
    std::vector<WaveformMatch> matches;
    const size_t stride = recording.size() / (pieces + 1);
    for (size_t start = stride; pieceFrames > 0 && start + pieceFrames <= recording.size(); start += stride) {
        const float* piece = recording.data() + start;
        if (rms({piece, piece + pieceFrames}) < quiet) continue;
        const size_t lag = detail::closestStretch(render, piece, pieceFrames);
        matches.push_back(detail::compareAt(piece, render.data() + lag, pieceFrames));
    }
    if (matches.empty()) return {};
    const auto byCorrelation = [](const WaveformMatch& a, const WaveformMatch& b) { return a.correlation < b.correlation; };
    std::nth_element(matches.begin(), matches.begin() + ptrdiff_t(matches.size() / 2), matches.end(), byCorrelation);
    return matches[matches.size() / 2];
}

} // namespace mirel::test
