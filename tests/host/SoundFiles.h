// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Sounds the host tests compare: files that mirel-render writes, raw recordings of a device,
// their level, and a loose comparison of a recording with a render that survives resampling
// and an unknown latency.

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

/// A recording against a render of the same sound, compared by their loudness over time
/// (10 ms steps), which neither resampling nor latency changes.
struct LooseMatch {
    double correlation = 0.0; ///< of the two loudness curves where they line up best, -1 to 1
    double levelDecibels = 0.0; ///< the recording's level over the render's there
};

namespace detail {
constexpr double kEnvelopeSeconds = 0.01;

inline std::vector<double> envelope(const std::vector<float>& samples, double sampleRate) {
    const auto step = size_t(sampleRate * kEnvelopeSeconds);
    std::vector<double> levels;
    for (size_t start = 0; start + step <= samples.size(); start += step) {
        double sum = 0.0;
        for (size_t i = start; i < start + step; ++i) sum += double(samples[i]) * samples[i];
        levels.push_back(std::sqrt(sum / double(step)));
    }
    return levels;
}

inline double correlation(const std::vector<double>& a, const std::vector<double>& b, size_t offset) {
    const size_t n = a.size();
    double meanA = 0.0, meanB = 0.0;
    for (size_t i = 0; i < n; ++i) meanA += a[i], meanB += b[offset + i];
    meanA /= double(n);
    meanB /= double(n);
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double x = a[i] - meanA, y = b[offset + i] - meanB;
        ab += x * y, aa += x * x, bb += y * y;
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

inline double meanSquare(const std::vector<double>& levels, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += levels[i] * levels[i];
    return count == 0 ? 0.0 : sum / double(count);
}
} // namespace detail

/// `seconds` of the recording from its first sound on (`quiet` is the level below which a step
/// is silence), cut into pieces of `pieceSeconds`, each against every stretch of the render of
/// its length: the median of the pieces' best matches. Pieces on their own keep a match where
/// the recording slips against the render (a block the effect answered late is a gap of
/// silence, and the rest comes a block later).
inline LooseMatch matchLoosely(const std::vector<float>& recording, double recordingRate,
                               const std::vector<float>& render, double renderRate, double quiet, double seconds,
                               double pieceSeconds) {
    std::vector<double> recorded = detail::envelope(recording, recordingRate);
    const auto firstSound = std::find_if(recorded.begin(), recorded.end(), [quiet](double level) { return level > quiet; });
    recorded.erase(recorded.begin(), firstSound);
    recorded.resize(std::min(recorded.size(), size_t(seconds / detail::kEnvelopeSeconds)));
    const std::vector<double> rendered = detail::envelope(render, renderRate);
    const auto pieceSteps = size_t(pieceSeconds / detail::kEnvelopeSeconds);
    std::vector<LooseMatch> pieces;
    for (size_t start = 0; pieceSteps > 0 && start + pieceSteps <= recorded.size(); start += pieceSteps) {
        const std::vector<double> piece(recorded.begin() + ptrdiff_t(start), recorded.begin() + ptrdiff_t(start + pieceSteps));
        LooseMatch best{-1.0, 0.0};
        for (size_t offset = 0; offset + pieceSteps <= rendered.size(); ++offset) {
            const double r = detail::correlation(piece, rendered, offset);
            if (r <= best.correlation) continue;
            best.correlation = r;
            best.levelDecibels = 10.0 * std::log10(detail::meanSquare(piece, 0, pieceSteps) /
                                                   detail::meanSquare(rendered, offset, pieceSteps));
        }
        pieces.push_back(best);
    }
    if (pieces.empty()) return {-1.0, 0.0};
    const auto byCorrelation = [](const LooseMatch& a, const LooseMatch& b) { return a.correlation < b.correlation; };
    std::nth_element(pieces.begin(), pieces.begin() + ptrdiff_t(pieces.size() / 2), pieces.end(), byCorrelation);
    return pieces[pieces.size() / 2];
}

} // namespace mirel::test
