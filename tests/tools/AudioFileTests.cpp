// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Sound files in and out of the tools: both sides work in large blocks, so every frame must land
// in its own channel and place whatever the file's length against the block size.
#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <span>
#include <unistd.h>

namespace mirel::test {
namespace {

/// The readers' and writers' block: 65536 frames.
constexpr size_t kBlock = 65536;
/// Written in pieces of this many frames, which no block size divides.
constexpr size_t kPieceFrames = 997;

struct RoundTripCase {
    const char* name;
    int channels;
    size_t frames;
    tools::OutputFormat format;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class AudioFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

void writeInPieces(const std::filesystem::path& path, const Channels& sound, tools::OutputFormat format) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    {
        tools::AudioFileWriter writer(descriptor, format, uint32_t(sound.size()), 44100.0);
        std::array<const float*, 2> channels{};
        for (size_t start = 0; start < sound[0].size(); start += kPieceFrames) {
            const size_t frames = std::min(kPieceFrames, sound[0].size() - start);
            for (size_t c = 0; c < sound.size(); ++c) channels[c] = sound[c].data() + start;
            writer.write(std::span<const float* const>(channels.data(), sound.size()), frames);
        }
        writer.finish();
    }
    ::close(descriptor);
}

TEST_P(AudioFileRoundTrip, KeepsEveryFrameInItsChannelAndPlace) {
    const RoundTripCase& c = GetParam();
    ScratchDirectory dir;
    const Channels sound = testSignal(c.channels, c.frames);
    const std::filesystem::path path = dir / (c.format == tools::OutputFormat::aiffFloat ? "sound.aif" : "sound.wav");
    writeInPieces(path, sound, c.format);

    const tools::AudioData read = tools::readAudioFile(path, 2);
    EXPECT_EQ(read.sampleRate, 44100.0);
    ASSERT_EQ(read.channelCount(), uint32_t(c.channels));
    for (int channel = 0; channel < c.channels; ++channel) {
        EXPECT_EQ(read.channels[size_t(channel)], sound[size_t(channel)]) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, AudioFileRoundTrip,
    ::testing::Values(RoundTripCase{"StereoWithinOneBlock", 2, 500, tools::OutputFormat::wavFloat},
                      RoundTripCase{"StereoOfExactlyOneBlock", 2, kBlock, tools::OutputFormat::wavFloat},
                      RoundTripCase{"StereoOverTwoBlocksAndAPart", 2, 2 * kBlock + 77, tools::OutputFormat::aiffFloat},
                      RoundTripCase{"MonoOneFramePastABlock", 1, kBlock + 1, tools::OutputFormat::wavFloat}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirel::test
