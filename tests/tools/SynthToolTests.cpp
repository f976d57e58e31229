// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-synth end to end: the example sound it writes.
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mirel::test {
namespace {

const std::string kSynth = MIREL_SYNTH_PATH;

/// The largest step between neighbouring samples among the `span` frames on each side of the
/// loop point, not counting the step across it.
float largestStepNearTheSeam(const std::vector<float>& x, size_t span) {
    float largest = 0.0f;
    for (size_t i = 1; i < span; ++i) {
        largest = std::max({largest, std::abs(x[i] - x[i - 1]), std::abs(x[x.size() - i] - x[x.size() - i - 1])});
    }
    return largest;
}

TEST(SynthTool, WritesTheSameSeamlessStereoLoopEveryTime) {
    ScratchDirectory dir;
    ASSERT_EQ(dir.run(kSynth, {"a.wav"}).status, 0);
    ASSERT_EQ(dir.run(kSynth, {"b.wav"}).status, 0);
    EXPECT_EQ(fileBytes(dir / "a.wav"), fileBytes(dir / "b.wav"));

    const Sound sound = readSound(dir / "a.wav");
    EXPECT_EQ(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(sound.info.channels, 2);
    EXPECT_EQ(sound.info.samplerate, 44100);
    EXPECT_EQ(sound.info.frames, 4 * 44100);
    float peak = 0.0f;
    for (const auto& channel : sound.channels) {
        for (const float s : channel) peak = std::max(peak, std::abs(s));
        // Played in a loop, the step from the last sample to the first is an ordinary one.
        EXPECT_LE(std::abs(channel.front() - channel.back()), 2.0f * largestStepNearTheSeam(channel, 64));
    }
    EXPECT_NEAR(peak, 0.5f, 1e-6f);
    EXPECT_NE(sound.channels[0], sound.channels[1]) << "not stereo";
}

TEST(SynthTool, LengthAndFormatFollowTheCommandLine) {
    ScratchDirectory dir;
    ASSERT_EQ(dir.run(kSynth, {"loop.aif", "--seconds", "2.5"}).status, 0);
    const Sound sound = readSound(dir / "loop.aif");
    EXPECT_EQ(sound.info.format, SF_FORMAT_AIFF | SF_FORMAT_FLOAT);
    EXPECT_EQ(sound.info.frames, 110250);
}

TEST(SynthTool, RefusesBadArgumentsWithOneLine) {
    const std::vector<std::vector<std::string>> cases{
        {"loop.flac"}, {"loop.mp3"}, {"loop.wav", "--seconds", "0"}, {"loop.wav", "--seconds"}, {}};
    for (const auto& arguments : cases) {
        ScratchDirectory dir;
        const ToolRun run = dir.run(kSynth, arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.standardError.starts_with("mirel-synth: ")) << run.standardError;
        EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
        EXPECT_TRUE(dir.listing().empty());
    }
}

} // namespace
} // namespace mirel::test
