// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A private PulseAudio server for a test: its socket, runtime and state folders are the test's
// own, so it never meets a user's server, and its one output is a null sink whose monitor a
// test records with parec. Clients started after construction find it through PULSE_SERVER.

#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace mirel::test {

class PulseServer {
public:
    static constexpr const char* kSinkName = "mirel_test";
    static constexpr int kSampleRate = 44100;

    explicit PulseServer(const std::filesystem::path& folder) : mSocket(folder / "native") {
        std::filesystem::create_directories(folder / "runtime");
        std::filesystem::create_directories(folder / "state");
        setenv("PULSE_RUNTIME_PATH", (folder / "runtime").c_str(), 1);
        setenv("PULSE_STATE_PATH", (folder / "state").c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + mSocket.string()).c_str(), 1);
        mServer = std::make_unique<ChildProcess>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--log-target=stderr",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + mSocket.string(),
                                     "--load=module-null-sink sink_name=" + std::string(kSinkName) +
                                         " format=float32le channels=2 rate=" + std::to_string(kSampleRate)},
            (folder / "pulseaudio.log").string());
        for (int attempt = 0; attempt < kStartAttempts && !answers(); ++attempt) pause(kStartPauseMilliseconds);
        if (!answers()) throw std::runtime_error("the private PulseAudio server did not start");
    }
    ~PulseServer() {
        end();
        for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"}) unsetenv(name);
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    /// The server goes away (SIGTERM), as when its user logs out or it crashes.
    void end() { mServer.reset(); }
    bool answers() const { return runProgram({"pactl", "info"}) == 0; }
    static std::string monitorName() { return std::string(kSinkName) + ".monitor"; }

private:
    static constexpr int kStartAttempts = 100;
    static constexpr int kStartPauseMilliseconds = 50;
    std::filesystem::path mSocket;
    std::unique_ptr<ChildProcess> mServer;
};

} // namespace mirel::test
