// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The host's smaller parts: component codes, the sound's seamless loop and the player that
// loops it, the message ring the bridge's hand-offs use, finding resources beside the program,
// and the command line.
#include "audiofile/AudioFileReader.h"
#include "component/ComponentCode.h"
#include "engine/LoopPlayer.h"
#include "bridge/MessageRing.h"
#include "app/MirelOptions.h"
#include "app/Resources.h"
#include "engine/SampleRateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace mirel::test {
namespace {

using namespace mirel::host;

TEST(ComponentCode, OnlyFourCharactersOfOneByteEachMakeACode) {
    struct Case {
        const char* text;
        std::optional<FourCharCode> code;
    };
    const Case cases[] = {
        {"aufx", 0x61756678u}, {"Zvel", 0x5a76656cu}, {"mirl", 0x6d69726cu}, {"mirel", std::nullopt},
        {"mir", std::nullopt}, {"", std::nullopt},    {"m\xc3\xa9l", std::nullopt}, // four bytes, three characters
    };
    for (const Case& c : cases) EXPECT_EQ(componentCode(c.text), c.code) << c.text;
}

TEST(SynthSound, LoopsWithoutAClickAndThePlayerWrapsSeamlessly) {
    const tools::AudioData sound = tools::readAudioFile(MIREL_SYNTH_SOUND, 2);
    ASSERT_EQ(sound.channelCount(), 2u);
    for (const auto& channel : sound.channels) {
        // The step over the loop point is no larger than the steps inside the sound.
        double largestStep = 0.0;
        for (size_t i = 1; i < channel.size(); ++i) largestStep = std::max(largestStep, double(std::abs(channel[i] - channel[i - 1])));
        EXPECT_LE(std::abs(channel.front() - channel.back()), largestStep);
        EXPECT_GT(largestStep, 0.0);
    }

    tools::AudioData ramp{48000.0, {{0.0f, 1.0f, 2.0f, 3.0f, 4.0f}}};
    LoopPlayer player(ramp);
    std::vector<float> left(7), right(7);
    float* const out[2] = {left.data(), right.data()};
    player.read(out, 7);
    EXPECT_EQ(left, (std::vector<float>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(right, left) << "a mono file plays on both channels";
    player.read(out, 2);
    EXPECT_EQ(left[0], 2.0f);
    player.rewind();
    player.read(out, 1);
    EXPECT_EQ(left[0], 0.0f) << "a new start plays from the beginning";
}

TEST(SampleRateConverter, KeepsAToneItsPitchAndLevelWithoutGapsAcrossBlocks) {
    // A 1 kHz tone at 44.1 kHz converted to 48 kHz in device blocks of odd lengths.
    constexpr double kSourceRate = 44100.0;
    constexpr double kTargetRate = 48000.0;
    constexpr double kTone = 1000.0;
    constexpr uint32_t kTotal = 48000;
    constexpr uint32_t kSettle = 4800; // the converter's own delay and start
    int64_t produced = 0;
    SampleRateConverter converter(kSourceRate, kTargetRate, 4096, [&](float* const* out, uint32_t frames) {
        for (uint32_t i = 0; i < frames; ++i, ++produced)
            out[0][i] = out[1][i] = float(0.5 * std::sin(2.0 * M_PI * kTone * double(produced) / kSourceRate));
    });
    std::vector<float> left(kTotal), right(kTotal);
    const uint32_t blocks[] = {512, 333, 1024, 97};
    for (uint32_t done = 0, b = 0; done < kTotal; ++b) {
        const uint32_t frames = std::min(blocks[b % 4], kTotal - done);
        float* const out[2] = {left.data() + done, right.data() + done};
        converter.render(out, frames);
        done += frames;
    }
    // Fit the expected tone at the target rate: phase by correlation, then the residue is small.
    double sine = 0.0, cosine = 0.0;
    for (uint32_t i = kSettle; i < kTotal; ++i) {
        sine += left[i] * std::sin(2.0 * M_PI * kTone * i / kTargetRate);
        cosine += left[i] * std::cos(2.0 * M_PI * kTone * i / kTargetRate);
    }
    const double count = double(kTotal - kSettle);
    const double a = 2.0 * sine / count, b = 2.0 * cosine / count;
    EXPECT_NEAR(std::hypot(a, b), 0.5, 0.01) << "the tone keeps its level at its pitch";
    double residue = 0.0;
    for (uint32_t i = kSettle; i < kTotal; ++i) {
        const double expected = a * std::sin(2.0 * M_PI * kTone * i / kTargetRate) + b * std::cos(2.0 * M_PI * kTone * i / kTargetRate);
        residue = std::max(residue, std::abs(left[i] - expected));
    }
    EXPECT_LT(residue, 0.01) << "no gap or jump between blocks";
    EXPECT_EQ(left, right);
}

TEST(MessageRing, CarriesMessagesInOrderAndRefusesWhatDoesNotFit) {
    MessageRing<64> ring;
    const uint8_t note[3] = {0x90, 0x3c, 0x64};
    uint8_t body[16] = {};
    RingMessageHeader header;
    EXPECT_FALSE(ring.pop(header, body));
    EXPECT_TRUE(ring.push({1, 0, 3}, note));
    EXPECT_TRUE(ring.push({2, 0, 3}, note));
    EXPECT_TRUE(ring.push({3, 0, 3}, note));
    EXPECT_TRUE(ring.push({4, 0, 3}, note));
    EXPECT_FALSE(ring.push({5, 0, 3}, note)) << "full: a fifth message of 15 bytes does not fit in 64";
    for (uint32_t port = 1; port <= 4; ++port) {
        ASSERT_TRUE(ring.pop(header, body));
        EXPECT_EQ(header.port, port);
        EXPECT_EQ(header.size, 3u);
        EXPECT_EQ(body[1], 0x3c);
    }
    EXPECT_FALSE(ring.push({5, 0, 17}, note)) << "larger than a quarter of the ring";
    EXPECT_TRUE(ring.push({6, 0, 3}, note)) << "room again, across the end of the buffer";
    ASSERT_TRUE(ring.pop(header, body));
    EXPECT_EQ(header.port, 6u);
}

TEST(Resources, AreFoundBesideTheProgramInTheBuildTreeAndInstalled) {
    const Resources built(MIREL_APPLICATION);
    EXPECT_EQ(built.resource("Synth", "aif"), std::filesystem::path(MIREL_SYNTH_SOUND).lexically_normal());
    EXPECT_EQ(built.program("mirel-bridge"), std::filesystem::path(MIREL_BRIDGE).lexically_normal());
    EXPECT_TRUE(built.resource("Missing", "aif").empty());

    const std::filesystem::path prefix = std::filesystem::path(::testing::TempDir()) / ("mirel-prefix-" + std::to_string(getpid()));
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / "share/mirel");
    std::ofstream(prefix / "share/mirel/Synth.aif") << "x";
    std::ofstream(prefix / "bin/mirel-validate") << "x";
    const Resources installed(prefix / "bin/Mirel");
    EXPECT_EQ(installed.resource("Synth", "aif"), prefix / "share/mirel/Synth.aif");
    EXPECT_EQ(installed.program("mirel-validate"), prefix / "bin/mirel-validate");
    std::filesystem::remove_all(prefix);
}

TEST(MirelOptions, ReadsTheAudioChoicesAndRefusesBadOnes) {
    const MirelOptions options = parseMirelOptions({"--audio-api", "pulse", "--device", "2", "--validation-level", "3"});
    EXPECT_EQ(options.output.api, "pulse");
    EXPECT_EQ(options.output.device, "2");
    EXPECT_EQ(options.validationLevel, 3);
    EXPECT_EQ(options.scale, std::nullopt) << "the desktop's scale unless asked";
    EXPECT_TRUE(parseMirelOptions({"--list-devices"}).listDevices);
    EXPECT_EQ(parseMirelOptions({"--scale", "1.5"}).scale, 1.5);
    const std::vector<std::vector<std::string>> bad = {
        {"--audio-api", "coreaudio"}, {"--device"}, {"--validation-level", "0"}, {"--validation-level", "x"}, {"--loud"},
        {"--scale", "0.5"}, {"--scale", "5"}, {"--scale", "big"}};
    for (const auto& arguments : bad) EXPECT_THROW(parseMirelOptions(arguments), OptionError) << arguments[0];
}

} // namespace
} // namespace mirel::test
