// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Every thread of the host application at work at once, in one process, for ThreadSanitizer (the
// tsan preset runs it; elsewhere it is an ordinary test): the main thread (here the test's, with
// the model and the window's content), the output's render thread on a JACK dummy server
// playing through the bridged effect, the MIDI thread taking a source's notes, the bridge's
// watchdog, and the validation's reader of a validator that writes slowly.
#include "model/AudioUnitHostModel.h"
#include "windows/ContentView.h"
#include "midi/JackMIDIServices.h"
#include "host/JackTestClient.h"
#include "midi/MIDIManager.h"

#include "support/ChildProcess.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace mirel::test {
namespace {

using namespace mirel::host;

constexpr int kServerStartAttempts = 100;
constexpr auto kServerStartPause = std::chrono::milliseconds(100);
constexpr auto kStep = std::chrono::milliseconds(10);
/// Long enough for a few hundred blocks, watchdog pings and validation lines.
constexpr double kBusySeconds = 3.0;
constexpr double kLoadSeconds = 20.0;
constexpr uint8_t kFirstNote = 60;
constexpr uint32_t kNotes = 12;

/// A validator that takes its time, so its output is read while everything else runs.
std::filesystem::path writeSlowValidator(const std::filesystem::path& folder) {
    const std::filesystem::path script = folder / "slow-validate";
    std::ofstream(script) << "#!/bin/sh\nfor step in 1 2 3 4 5 6 7 8 9 10; do echo \"check $step: PASS\"; sleep 0.1; done\n"
                             "echo 'result: PASS'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

class HostThreads : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LV2_PATH", MIREL_LV2_PATH, 1);
        setenv("JACK_DEFAULT_SERVER", ("mirel-host-threads-" + std::to_string(getpid())).c_str(), 1);
        folder = std::filesystem::path(::testing::TempDir()) / ("mirel-host-threads-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        jack = std::make_unique<ChildProcess>(std::vector<std::string>{"jackd", "-R", "-d", "dummy", "-p", "256"});
        for (int attempt = 0; attempt < kServerStartAttempts && !JackMIDIServices::serverRuns(); ++attempt)
            std::this_thread::sleep_for(kServerStartPause);
        ASSERT_TRUE(JackMIDIServices::serverRuns()) << "the JACK dummy server did not start";
    }

    /// Runs the main thread's work until `done` or about `seconds` passed; `meanwhile` runs every step.
    template <typename Condition, typename Work>
    bool runUntil(Condition done, double seconds, Work meanwhile) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            scheduler.drain();
            meanwhile();
            if (done()) return true;
            std::this_thread::sleep_for(kStep);
        }
        return false;
    }

    std::filesystem::path folder;
    std::unique_ptr<ChildProcess> jack;
    ManualScheduler scheduler;
    NotificationCenter notifications;
};

TEST_F(HostThreads, PlayMIDIWatchdogAndValidationRunTogetherWithoutARace) {
    // The bridge, started meanwhile, writes here too: it says which MIDI reached the effect.
    testing::internal::CaptureStdout();
    MIDIManager midi(std::make_unique<JackMIDIServices>(), "Mirel");
    ComponentValidation validation(writeSlowValidator(folder));
    auto engine = std::make_unique<SimplePlayEngine>(
        PlayEngineSettings{{"jack", ""}, MIREL_SYNTH_SOUND, MIREL_BRIDGE, true}, scheduler, notifications, &midi);
    AudioUnitHostModel model(std::move(engine), scheduler, notifications, validation, [] { return 0UL; }, "aufx",
                             "mirl", "Zvel");
    const auto content = std::make_shared<ContentView>(model, nullptr);
    const auto nothing = [] {};
    ASSERT_TRUE(runUntil([&] { return model.playEngine().avAudioUnit.get() != nullptr; }, kLoadSeconds, nothing));
    ASSERT_TRUE(model.playEngine().togglePlayback()) << "playback starts on the JACK server";

    JackTestClient source("mirel-threads-source", 0);
    source.addMIDISource("notes"); // connected by the MIDI thread's notification
    const std::shared_ptr<RemoteAudioUnit> unit = model.playEngine().avAudioUnit.get();
    const std::vector<RemoteParameter> parameters = unit->parameters();
    ASSERT_FALSE(parameters.empty());
    uint32_t step = 0;
    const bool validated = runUntil([&] { return model.currentValidationData.get().has_value(); }, kLoadSeconds, [&] {
        // The main thread's share: parameter edits, notes to play, the window's texts.
        const RemoteParameter& parameter = parameters[++step % parameters.size()];
        unit->setParameter(parameter.port, step % 2 ? parameter.minimum : parameter.maximum);
        source.sendNoteOn(uint8_t(kFirstNote + step % kNotes));
        (void)content->shownTexts();
        (void)unit->overruns();
    });
    EXPECT_TRUE(validated) << "the slow validator's output was read";
    runUntil([] { return false; }, kBusySeconds, [&] {
        ++step;
        source.sendNoteOn(uint8_t(kFirstNote + step % kNotes));
        (void)unit->parameters();
    });
    EXPECT_TRUE(model.playEngine().isPlaying.get());
    EXPECT_FALSE(model.audioUnitCrashed.get()) << "the watchdog kept the bridge";
    EXPECT_FALSE(model.playEngine().togglePlayback()) << "playback stops";
    scheduler.drain();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("reached the effect's input"), std::string::npos) << "notes reached the effect\n" << printed;
}

} // namespace
} // namespace mirel::test
