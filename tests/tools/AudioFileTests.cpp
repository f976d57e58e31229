// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Sound files in and out of the tools: both sides work in large blocks, so every frame must land
// in its own channel and place whatever the file's length against the block size.
#include "audiofile/AudioFileReader.h"
#include "audiofile/AudioFileStream.h"
#include "audiofile/AudioFileWriter.h"
#include "mirel-render/InputFileSource.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <span>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mirel::test {
namespace {

/// The readers' and writers' block.
constexpr size_t kBlock = tools::AudioFileStream::kBlockFrames;
static_assert(tools::AudioFileWriter::kBlockFrames == kBlock);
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

/// A render's input read from its file: block after block (counted first, or as it is read), or
/// read whole when it comes through a pipe, which cannot be read twice.
struct SourceCase {
    const char* name;
    int channels;
    size_t frames;
    bool throughPipe;
    bool countFirst;
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class InputFileSourceReading : public ::testing::TestWithParam<SourceCase> {};

/// Hands the bytes of `file` to whoever opens the named pipe `pipe` for reading.
std::thread feedPipe(const std::filesystem::path& pipe, const std::filesystem::path& file) {
    return std::thread([pipe, file] {
        const std::string bytes = fileBytes(file);
        const int descriptor = ::open(pipe.c_str(), O_WRONLY);
        for (size_t done = 0; descriptor >= 0 && done < bytes.size();) {
            const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
            if (written <= 0) break;
            done += size_t(written);
        }
        if (descriptor >= 0) ::close(descriptor);
    });
}

TEST_P(InputFileSourceReading, FeedsEveryFrameInOrderThenSilenceAndCountsHostileSamples) {
    const SourceCase& c = GetParam();
    ScratchDirectory dir;
    Channels sound = testSignal(c.channels, c.frames);
    sound[0][kBlock - 3] = std::numeric_limits<float>::quiet_NaN();
    sound.back()[c.frames - 1] = 1e30f;
    writeSound(dir / "in.wav", sound, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::filesystem::path path = dir / "in.wav";
    std::thread feeder;
    if (c.throughPipe) {
        path = dir / "pipe";
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        feeder = feedPipe(path, dir / "in.wav");
    }
    tools::InputFileSource source(path, 2, c.countFirst);
    if (feeder.joinable()) feeder.join();
    EXPECT_EQ(source.format(), (AVAudioFormat{44100.0, uint32_t(c.channels)}));
    const bool countedAtOnce = c.countFirst || c.throughPipe;
    EXPECT_EQ(source.countedAll(), countedAtOnce);

    // Render calls that no block size divides, on past the end, each asking for its frames when
    // the source's length says they are due, as the render loop does.
    const size_t calls = c.frames / kPieceFrames + 2;
    Channels fed(size_t(c.channels), std::vector<float>(calls * kPieceFrames, -1.0f));
    for (size_t start = 0; start < calls * kPieceFrames; start += kPieceFrames) {
        std::array<float*, 2> channels{};
        for (size_t channel = 0; channel < fed.size(); ++channel) channels[channel] = fed[channel].data() + start;
        source.prepare(int64_t(start), uint32_t(kPieceFrames));
        if (!source.countedAll()) {
            EXPECT_GE(source.frameCount(), int64_t(start + kPieceFrames));
        }
        source.copy(int64_t(start), std::span<float* const>(channels.data(), fed.size()), uint32_t(kPieceFrames));
    }
    EXPECT_TRUE(source.countedAll());
    EXPECT_EQ(source.frameCount(), int64_t(c.frames));
    EXPECT_EQ(source.hostileSampleCount(), 2);
    for (size_t channel = 0; channel < fed.size(); ++channel) {
        std::vector<float> expected = sound[channel];
        expected.resize(fed[channel].size(), 0.0f);
        // NaN is unequal to itself: compare the bits.
        EXPECT_EQ(0, std::memcmp(fed[channel].data(), expected.data(), expected.size() * sizeof(float)))
            << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputFileSourceReading,
    ::testing::Values(SourceCase{"StereoOverTwoBlocksAndAPartCountedFirst", 2, 2 * kBlock + 77, false, true},
                      SourceCase{"StereoOverTwoBlocksAndAPartCountedAsRead", 2, 2 * kBlock + 77, false, false},
                      SourceCase{"MonoOneFramePastABlock", 1, kBlock + 1, false, false},
                      SourceCase{"MonoOfExactlyOneBlock", 1, kBlock, false, false},
                      SourceCase{"StereoThroughAPipe", 2, kBlock + 77, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirel::test
