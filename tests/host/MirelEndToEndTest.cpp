// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The host application as a user meets it, on a private X server and a JACK server with the
// dummy driver: it loads the effect out of process and shows its editor, plays its looping
// sound through the effect when "Play" is clicked (recorded from JACK and compared with
// mirel-render of the same file), passes MIDI from JACK sources that come and go to the
// effect's input, validates the effect, and survives the bridge's death with the crashed
// header while playback goes on.
#include "support/ChildProcess.h"
#include "windows/ContentView.h"
#include "windows/HostStyle.h"
#include "host/JackTestClient.h"
#include "host/MirelProcess.h"
#include "host/SoundFiles.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

using host::ContentLayout;
using host::ContentView;

constexpr double kSampleRate = 44100.0;
constexpr size_t kRecordFrames = 44100; // one second
constexpr double kLoadSeconds = 20.0;
constexpr int kServerStartAttempts = 100;
constexpr int kScreenshotAttempts = 3;
constexpr double kLevelToleranceDecibels = 1.0;
constexpr double kCrashNoticeSeconds = 1.0;
/// Matching: the correlation probe, how far it looks, and the largest difference allowed.
constexpr size_t kProbeFrames = 2048;
constexpr size_t kLargestLag = 4 * 44100;
constexpr float kTolerance = 1e-3f;
constexpr size_t kBlockFrames = 512; // the JACK server's period
/// The share of blocks that must be the render's; the rest may be silent (late) blocks, which a
/// busy machine makes now and then.
constexpr double kMatchingShare = 0.5;
constexpr size_t kProbes = 8;
/// Blocks the JACK server itself lost to an overloaded machine (cycles the dummy driver ran
/// without waiting for every client) may be neither.
constexpr double kDifferingShare = 0.1;
constexpr double kQuiet = 1e-3;
constexpr size_t kLargestBlocksBehind = 16;
constexpr double kSilence = 1e-6;
/// Playback runs this long before the recording starts: the first blocks of a new process may
/// miss their deadline while its memory is paged in (each is silence then).
constexpr int kWarmUpMilliseconds = 1000;

/// Where in `reference` the recording's loud stretch `probe` starts best matches.
size_t bestLag(const std::vector<float>& reference, const std::vector<float>& recording, size_t probeStart) {
    double bestError = INFINITY;
    size_t best = 0;
    const size_t lags = std::min(kLargestLag, reference.size() - kProbeFrames);
    for (size_t lag = 0; lag < lags; ++lag) {
        double error = 0.0;
        for (size_t i = 0; i < kProbeFrames && error < bestError; ++i) {
            const double d = double(reference[lag + i]) - recording[probeStart + i];
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best >= probeStart ? best - probeStart : 0;
}

struct BlockComparison {
    size_t matching = 0;
    size_t silent = 0;
    size_t differing = 0;
};

/// The recording's blocks (JACK periods) against the render: each block is the render's at one
/// of `lags`, or silent, or neither.
BlockComparison compareBlocks(const Channels& reference, const JackTestClient& client, const std::vector<size_t>& lags) {
    BlockComparison result;
    const auto matchesAt = [&](size_t start, size_t lag) {
        for (size_t c = 0; c < reference.size(); ++c)
            for (size_t i = start; i < start + kBlockFrames; ++i)
                if (std::abs(client.recording(c)[i] - reference[c][lag + i]) >= kTolerance) return false;
        return true;
    };
    for (size_t start = 0; start + kBlockFrames <= kRecordFrames; start += kBlockFrames) {
        float loudest = 0.0f;
        for (size_t c = 0; c < reference.size(); ++c)
            for (size_t i = start; i < start + kBlockFrames; ++i) loudest = std::max(loudest, std::abs(client.recording(c)[i]));
        if (std::any_of(lags.begin(), lags.end(), [&](size_t lag) { return matchesAt(start, lag); }))
            ++result.matching;
        else if (loudest == 0.0f)
            ++result.silent;
        else
            ++result.differing;
    }
    return result;
}

bool serverAnswers() {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("mirel-test-probe", JackNoStartServer, &status);
    if (probe == nullptr) return false;
    jack_client_close(probe);
    return true;
}

class MirelEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startServers(kSampleRate); }
    /// A private X server and a JACK dummy server at `sampleRate`.
    static void startServers(double sampleRate) {
        server = std::make_unique<XvfbServer>();
        setenv("JACK_DEFAULT_SERVER", ("mirel-host-test-" + std::to_string(getpid())).c_str(), 1);
        setenv("LV2_PATH", MIREL_LV2_PATH, 1);
        jack = std::make_unique<ChildProcess>(
            std::vector<std::string>{"jackd", "-R", "-d", "dummy", "-r", std::to_string(int(sampleRate)), "-p", "512"});
        for (int attempt = 0; attempt < kServerStartAttempts && !serverAnswers(); ++attempt) pause(100);
    }
    static void TearDownTestSuite() {
        jack.reset();
        server.reset();
    }

    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / ("mirel-host-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        client = std::make_unique<JackTestClient>("mirel-test-client", kRecordFrames);
    }

    /// Starts Mirel and waits until the effect is loaded and its window shows.
    void startMirel() {
        mirel = std::make_unique<MirelProcess>(
            std::vector<std::string>{MIREL_APPLICATION, "--validation-level", "1", "--log-midi"},
            (folder / "mirel-output.txt").string());
        ASSERT_TRUE(mirel->waitForLine("^Successfully loaded \\(aufx mirl Zvel\\)$", kLoadSeconds)) << mirel->output();
        const auto found = firstOutputLine("timeout 10 xdotool search --sync --onlyvisible --name '^Mirel$'");
        ASSERT_TRUE(found) << "Mirel's window did not appear";
        window = *found;
        pause(1500); // the editor embeds, asks for the curve and draws
    }

    void click(ui::Rect target) const {
        const int x = int(target.x + target.width / 2.0);
        const int y = int(target.y + target.height / 2.0);
        runProgram({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }

    ContentLayout layout(bool crashed) const {
        return ContentLayout::make({host::style::kWindowWidth, host::style::kWindowHeight}, crashed, !crashed, true, false);
    }

    /// The standard deviation of the window's pixels in `area` (0 for a plain colour), from a
    /// screenshot saved as `name`.
    double screenshotVariation(const std::string& name, ui::Rect area) const {
        const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
        std::filesystem::create_directories(artefacts);
        const std::string shot = (artefacts / (name + ".png")).string();
        for (int attempt = 0; attempt < kScreenshotAttempts && runProgram({"import", "-window", window, shot}) != 0; ++attempt)
            pause(200);
        const std::string crop = std::to_string(int(area.width)) + "x" + std::to_string(int(area.height)) + "+" +
                                 std::to_string(int(area.x)) + "+" + std::to_string(int(area.y));
        const auto deviation = firstOutputLine("convert " + shot + " -crop " + crop + " -format '%[fx:standard_deviation]' info:");
        return deviation ? std::stod(*deviation) : -1.0;
    }

    bool waitForPorts() const {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (client->portExists("Mirel:outport 0") && client->portExists("Mirel:outport 1")) return true;
            pause(20);
        }
        return false;
    }

    void recordMirel() {
        ASSERT_TRUE(waitForPorts()) << mirel->output();
        for (size_t channel = 0; channel < JackTestClient::kChannels; ++channel)
            client->connect("Mirel:outport " + std::to_string(channel), client->inputName(channel));
        client->startRecording();
        for (int wait = 0; wait < 300 && !client->recordingDone(); ++wait) pause(10);
        ASSERT_TRUE(client->recordingDone());
    }

    static inline std::unique_ptr<XvfbServer> server;
    static inline std::unique_ptr<ChildProcess> jack;
    std::filesystem::path folder;
    std::unique_ptr<JackTestClient> client;
    std::unique_ptr<MirelProcess> mirel;
    std::string window;
};

TEST_F(MirelEndToEnd, PlaysTheLoopThroughTheEffectInItsEditorAndPassesMIDIFromSourcesThatComeAndGo) {
    const std::string early = client->addMIDISource("early");
    ASSERT_NO_FATAL_FAILURE(startMirel());
    const ContentLayout parts = layout(false);
    EXPECT_GT(screenshotVariation("mirel-host-editor", parts.editor), 0.05) << "the editor's frame shows nothing";

    click(parts.playButton);
    ASSERT_TRUE(mirel->waitForLine("^Playback started \\(jack, 44100 Hz\\)$", 5.0)) << mirel->output();
    pause(kWarmUpMilliseconds);
    recordMirel();

    // The same file through the same effect offline: the recording is a stretch of it.
    const std::filesystem::path rendered = folder / "rendered.wav";
    ASSERT_EQ(runProgram({MIREL_RENDER, MIREL_SYNTH_SOUND, rendered.string()}), 0);
    const Channels reference = readSound(rendered);
    ASSERT_EQ(reference.size(), 2u);
    // A block the effect answers late is silence (and counted); while the effect is still busy
    // with it, the player waits, so the effect's input stays continuous and later blocks are the
    // render's a block further back. So every block is silent or the render's, at the lag of
    // the recording's start less a whole number of blocks.
    std::vector<size_t> lags;
    for (size_t probe = 0; probe + kProbeFrames <= kRecordFrames; probe += kRecordFrames / kProbes) {
        const std::vector<float>& recorded = client->recording(0);
        if (rms({recorded.begin() + ptrdiff_t(probe), recorded.begin() + ptrdiff_t(probe + kProbeFrames)}) < kQuiet) continue;
        const size_t lag = bestLag(reference[0], recorded, probe);
        for (size_t behind = 0; behind <= kLargestBlocksBehind && behind * kBlockFrames <= lag; ++behind)
            if (lag - behind * kBlockFrames + kRecordFrames <= reference[0].size()) lags.push_back(lag - behind * kBlockFrames);
    }
    ASSERT_FALSE(lags.empty()) << "the recording is silent";
    const BlockComparison comparison = compareBlocks(reference, *client, lags);
    EXPECT_LE(double(comparison.differing), kDifferingShare * double(kRecordFrames / kBlockFrames))
        << "blocks neither the render's nor silent";
    EXPECT_GE(double(comparison.matching), kMatchingShare * double(kRecordFrames / kBlockFrames)) << mirel->output();

    // A source there before the start and one that appears later both reach the effect.
    const std::string late = client->addMIDISource("late");
    pause(500);
    EXPECT_TRUE(client->connected(early, "Mirel_MIDIClient:MIDI Input Port (2.0)"));
    EXPECT_TRUE(client->connected(late, "Mirel_MIDIClient:MIDI Input Port (2.0)"));
    client->sendNoteOn(60);
    EXPECT_TRUE(mirel->waitForLine("^mirel-bridge: MIDI 90 3c 64 reached the effect's input$", 2.0, 1)) << mirel->output();
    // Unplugged, its port alone or its whole program closing: disconnected without a message.
    auto closing = std::make_unique<JackTestClient>("mirel-test-closing", 0);
    const std::string closingSource = closing->addMIDISource("closing");
    pause(500);
    EXPECT_TRUE(client->connected(closingSource, "Mirel_MIDIClient:MIDI Input Port (2.0)"));
    closing.reset();
    client->removeMIDISource(early);
    pause(300);
    client->sendNoteOn(62);
    EXPECT_TRUE(mirel->waitForLine("^mirel-bridge: MIDI 90 3e 64 reached the effect's input$", 2.0)) << mirel->output();
    EXPECT_EQ(mirel->countLines("MIDI 90 3e 64"), 1u) << "only the source that is left sent it";
    EXPECT_EQ(mirel->countLines("Failed to"), 0u) << mirel->output();
}

TEST_F(MirelEndToEnd, ShowsTheCrashWhenTheBridgeDiesAndPlaysOnInSilence) {
    ASSERT_NO_FATAL_FAILURE(startMirel());
    click(layout(false).playButton);
    ASSERT_TRUE(mirel->waitForLine("^Playback started", 5.0)) << mirel->output();
    const auto bridge = firstOutputLine("pgrep -P " + std::to_string(mirel->pid()) + " mirel-bridge");
    ASSERT_TRUE(bridge) << "no bridge process";
    ASSERT_EQ(kill(std::stoi(*bridge), SIGKILL), 0);
    EXPECT_TRUE(mirel->waitForLine("^\\(aufx mirl Zvel\\) crashed!$", kCrashNoticeSeconds)) << mirel->output();
    pause(300);
    const ContentLayout parts = layout(true);
    const double below = parts.playButton.y + parts.playButton.height + ContentView::margin;
    const ui::Rect formerEditor{parts.title.x, below, parts.title.width, host::style::kWindowHeight - below};
    EXPECT_LT(screenshotVariation("mirel-host-crashed", formerEditor), 0.01) << "the editor is gone";
    ASSERT_TRUE(mirel->running());

    // Playback goes on, in silence where the effect was; the window still answers.
    recordMirel();
    EXPECT_LT(rms(client->recording(0)), kSilence);
    click(parts.playButton);
    EXPECT_TRUE(mirel->waitForLine("^Playback stopped", 3.0)) << mirel->output();
    click(parts.playButton);
    EXPECT_TRUE(mirel->waitForLine("^Playback started", 3.0, 1)) << mirel->output();

    // The validation ran on the component in a process of its own, whatever became of the bridge.
    EXPECT_TRUE(mirel->waitForLine("^result: PASS", 60.0)) << mirel->output();
}

/// The output device runs at another rate than the sound file.
class MirelEndToEndAtAnotherRate : public MirelEndToEnd {
protected:
    static constexpr double kDeviceRate = 48000.0;
    static void SetUpTestSuite() { startServers(kDeviceRate); }
};

TEST_F(MirelEndToEndAtAnotherRate, ConvertsTheLoopToTheDevicesRate) {
    ASSERT_NO_FATAL_FAILURE(startMirel());
    click(layout(false).playButton);
    ASSERT_TRUE(mirel->waitForLine("^Playback started \\(jack, 48000 Hz\\)$", 5.0)) << mirel->output();
    pause(kWarmUpMilliseconds);
    recordMirel();
    // A second at 48 kHz is 0.919 s of the 44.1 kHz render: the level of that stretch of the
    // render (found at the recording's start), within a decibel.
    const std::filesystem::path rendered = folder / "rendered.wav";
    ASSERT_EQ(runProgram({MIREL_RENDER, MIREL_SYNTH_SOUND, rendered.string()}), 0);
    const Channels reference = readSound(rendered);
    const double recorded = rms(client->recording(0));
    ASSERT_GT(recorded, kQuiet) << mirel->output();
    const auto converted = size_t(double(kRecordFrames) * kSampleRate / kDeviceRate);
    double closest = INFINITY;
    for (size_t start = 0; start + converted <= reference[0].size(); start += kBlockFrames) {
        const double level = rms({reference[0].begin() + ptrdiff_t(start), reference[0].begin() + ptrdiff_t(start + converted)});
        closest = std::min(closest, std::abs(20.0 * std::log10(recorded / level)));
    }
    EXPECT_LT(closest, kLevelToleranceDecibels);
}

} // namespace
} // namespace mirel::test
