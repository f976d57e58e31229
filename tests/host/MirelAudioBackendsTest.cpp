// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The host application on the audio systems other than JACK, each really run without sound
// hardware, on a private X server: a private PulseAudio server whose null sink's monitor is
// recorded with parec, and ALSA writing into a file through a configuration of the test's own.
// Each recording carries the effect's output: piece by piece it is mirel-render of the same
// looped sound, at its level (brought back to the sound's rate where the device plays at
// another; the devices add latency, and a late block is a gap). A PulseAudio
// server that goes away while playing ends playback with one line; the window goes on
// answering.
#include "support/ChildProcess.h"
#include "windows/ContentView.h"
#include "windows/HostStyle.h"
#include "host/MirelProcess.h"
#include "host/PulseServer.h"
#include "host/SoundFiles.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

using host::ContentLayout;

constexpr double kLoadSeconds = 20.0;
constexpr double kRenderRate = 44100.0; // the sound file's
constexpr int kLoopPasses = 4;
constexpr size_t kChannels = 2;
/// How much of each device's output is compared with the render.
constexpr double kRecordSeconds = 4.0;
constexpr int kRecordMilliseconds = 5000; // parec: its own start-up and the device's latency
constexpr size_t kPieceFrames = 2048;
constexpr size_t kPieces = 8;
constexpr double kQuiet = 1e-3;
/// A piece of the effect's output converted twice, to the device's rate and back, still
/// correlates above this with the render; one of the dry sound, the render's dry share alone,
/// does not.
constexpr double kLeastCorrelation = 0.95;
constexpr double kLevelToleranceDecibels = 1.5;
constexpr double kFailureNoticeSeconds = 3.0;
constexpr int kAfterFailureMilliseconds = 1000;
constexpr double kAnswerSeconds = 5.0;
constexpr double kOutputGrowthSeconds = 30.0;
constexpr int kEditorDrawMilliseconds = 1500;
/// Recordings are read this many times longer than compared: they start with the device's
/// latency and the first blocks' silence.
constexpr size_t kReadMargin = 2;

/// An ALSA configuration that replaces the system's: the default output writes what it plays
/// into `output` (raw interleaved samples) over a null device, which takes every write at once
/// (so Mirel plays faster than in real time here, the same sound); its control device has no
/// card (a module of the test's build), which RtAudio needs before it lists "default".
void writeAlsaConfiguration(const std::filesystem::path& path, const std::filesystem::path& output) {
    std::ofstream(path) << "ctl_type.mirel_null { lib \"" MIREL_ALSA_NULL_CONTROL "\" }\n"
                        << "ctl.!default { type mirel_null }\n"
                        << "pcm.!default {\n"
                        << "    type file\n"
                        << "    slave.pcm { type null }\n"
                        << "    file \"" << output.string() << "\"\n"
                        << "    format \"raw\"\n"
                        << "}\n";
}

class MirelAudioBackends : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<XvfbServer>();
        setenv("LV2_PATH", MIREL_LV2_PATH, 1);
        // No JACK server of the user's or of another test is found: MIDI has no services here.
        setenv("JACK_DEFAULT_SERVER", ("mirel-no-jack-" + std::to_string(getpid())).c_str(), 1);
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / ("mirel-backends-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Mirel plays the sound over and over, each pass into the tail of the one before: the
        // render of a few passes in a row holds every stretch a recording can meet.
        Channels looped = readSound(MIREL_SYNTH_SOUND);
        ASSERT_EQ(looped.size(), kChannels);
        for (auto& channel : looped) {
            const std::vector<float> once = channel;
            for (int pass = 1; pass < kLoopPasses; ++pass) channel.insert(channel.end(), once.begin(), once.end());
        }
        const std::filesystem::path input = folder / "looped.wav";
        const std::filesystem::path rendered = folder / "rendered.wav";
        ASSERT_TRUE(writeSound(input, looped, int(kRenderRate)));
        ASSERT_EQ(runProgram({MIREL_RENDER, input.string(), rendered.string()}), 0);
        render = readSound(rendered);
        ASSERT_EQ(render.size(), kChannels);
    }
    void TearDown() override { mirel.reset(); }

    /// Starts Mirel with `arguments`, waits for its window and clicks "Play"; the rate the
    /// device plays at, from the line that says playback started on `api`.
    double startPlaying(const std::vector<std::string>& arguments, const std::string& api) {
        std::vector<std::string> command{MIREL_APPLICATION, "--validation-level", "1"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        mirel = std::make_unique<MirelProcess>(command, (folder / "mirel-output.txt").string());
        if (!mirel->waitForLine("^Successfully loaded \\(aufx mirl Zvel\\)$", kLoadSeconds)) return 0.0;
        const auto found = firstOutputLine("timeout 10 xdotool search --sync --onlyvisible --name '^Mirel$'");
        if (!found) return 0.0;
        window = *found;
        pause(kEditorDrawMilliseconds); // the editor embeds and draws
        clickPlay();
        const auto started = mirel->waitForLine("^Playback started \\(" + api + ", [0-9]+ Hz\\)$", kAnswerSeconds);
        if (!started) return 0.0;
        std::smatch rate;
        std::regex_search(*started, rate, std::regex("([0-9]+) Hz"));
        return std::stod(rate[1]);
    }

    void clickPlay() const {
        const ui::Rect button =
            ContentLayout::make({host::style::kWindowWidth, host::style::kWindowHeight}, false, true, true, false).playButton;
        runProgram({"xdotool", "mousemove", "--window", window, std::to_string(int(button.x + button.width / 2.0)),
                    std::to_string(int(button.y + button.height / 2.0)), "click", "1"});
    }

    /// Each channel of the recording (at `rate`), brought to the render's rate, is the render's
    /// sound piece by piece.
    void expectTheEffectsOutput(const Channels& recording, double rate) const {
        ASSERT_EQ(recording.size(), kChannels);
        for (size_t channel = 0; channel < kChannels; ++channel) {
            const std::vector<float> converted = resampled(recording[channel], rate, kRenderRate);
            const WaveformMatch match = matchWaveform(converted, render[channel], kPieceFrames, kPieces, kQuiet);
            EXPECT_GT(match.correlation, kLeastCorrelation) << "channel " << channel << "\n" << mirel->output();
            EXPECT_NEAR(match.levelDecibels, 0.0, kLevelToleranceDecibels) << "channel " << channel;
        }
    }

    static inline std::unique_ptr<XvfbServer> server;
    std::filesystem::path folder;
    Channels render;
    std::unique_ptr<MirelProcess> mirel;
    std::string window;
};

TEST_F(MirelAudioBackends, PulseAudioPlaysTheEffectsOutputAndAServerThatGoesAwayEndsPlaybackInOneLine) {
    PulseServer pulse(folder / "pulse");
    const double rate = startPlaying({"--audio-api", "pulse"}, "pulse");
    ASSERT_GT(rate, 0.0) << mirel->output();

    const std::filesystem::path recorded = folder / "monitor.raw";
    {
        ChildProcess parec({"parec", "--raw", "--device=" + PulseServer::monitorName(), "--format=float32le",
                            "--channels=2", "--rate=" + std::to_string(PulseServer::kSampleRate), recorded.string()});
        pause(kRecordMilliseconds);
    }
    expectTheEffectsOutput(readRawFloats(recorded, kChannels, size_t(PulseServer::kSampleRate * kRecordSeconds) * kReadMargin),
                           PulseServer::kSampleRate);

    pulse.end();
    EXPECT_TRUE(mirel->waitForLine("^Playback ended: the audio output failed \\(.+\\)$", kFailureNoticeSeconds))
        << mirel->output();
    pause(kAfterFailureMilliseconds);
    EXPECT_EQ(mirel->countLines("^Playback ended"), 1u) << mirel->output();
    ASSERT_TRUE(mirel->running());
    // The window answers: "Play" tries the device again and says why it cannot.
    clickPlay();
    EXPECT_TRUE(mirel->waitForLine("^Could not start engine\\. error: .+\\.$", kAnswerSeconds)) << mirel->output();
    EXPECT_TRUE(mirel->running());
}

TEST_F(MirelAudioBackends, AlsaPlaysTheEffectsOutputIntoTheNamedDevice) {
    const std::filesystem::path written = folder / "alsa-output.raw";
    const std::filesystem::path configuration = folder / "asound.conf";
    writeAlsaConfiguration(configuration, written);
    setenv("ALSA_CONFIG_PATH", configuration.c_str(), 1);
    const double rate = startPlaying({"--audio-api", "alsa", "--device", "default"}, "alsa");
    unsetenv("ALSA_CONFIG_PATH");
    ASSERT_GT(rate, 0.0) << mirel->output();

    const auto wanted = std::uintmax_t(size_t(rate * kRecordSeconds) * kReadMargin * kChannels * sizeof(float));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kOutputGrowthSeconds);
    while (std::chrono::steady_clock::now() < end &&
           (!std::filesystem::exists(written) || std::filesystem::file_size(written) < wanted))
        pause(100);
    mirel.reset();
    expectTheEffectsOutput(readRawFloats(written, kChannels, size_t(rate * kRecordSeconds) * kReadMargin), rate);
}

} // namespace
} // namespace mirel::test
