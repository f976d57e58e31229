// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A private X server (Xvfb) for tests that open windows: started on a free display number,
// exported as DISPLAY while it lives, stopped on destruction. Also runs helper programs such as
// xdotool against it.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirel::test {

/// Runs `arguments` (searched on PATH) with its output discarded and returns its exit status,
/// or -1 when it could not run.
inline int runProgram(const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class XvfbServer {
public:
    /// Starts Xvfb with a screen of `screen` (width x height x depth); throws std::runtime_error
    /// when none starts.
    /// The server does not reset when its last client leaves: during a reset it refuses new
    /// connections, which would fail the next test's connection now and then.
    explicit XvfbServer(std::string screen = "1280x1024x24") : mScreen(std::move(screen)) {
        if (const char* previous = std::getenv("DISPLAY")) mPreviousDisplay = previous;
        // Spread the search start by process id so that test binaries running side by side
        // rarely race for the same number.
        const int first = 100 + static_cast<int>(getpid() % 500);
        for (int number = first; number < first + 50; ++number)
            if (!displayLooksTaken(number) && start(number)) return;
        throw std::runtime_error("could not start Xvfb");
    }

    ~XvfbServer() {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
        if (mPreviousDisplay)
            setenv("DISPLAY", mPreviousDisplay->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":N", the value DISPLAY holds while the server lives.
    std::string display() const { return ":" + std::to_string(mNumber); }

private:
    static std::string socketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

    static bool exists(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0;
    }

    static bool displayLooksTaken(int number) {
        return exists(socketPath(number)) || exists("/tmp/.X" + std::to_string(number) + "-lock");
    }

    bool start(int number) {
        const std::string display = ":" + std::to_string(number);
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // no stray server when a test crashes
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", mScreen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once its socket exists; gone early means the number was taken after all.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (waitpid(child, nullptr, WNOHANG) == child) return false;
            if (exists(socketPath(number))) {
                mPid = child;
                mNumber = number;
                setenv("DISPLAY", display.c_str(), 1);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return false;
    }

    std::string mScreen;
    pid_t mPid = -1;
    int mNumber = -1;
    std::optional<std::string> mPreviousDisplay;
};

} // namespace mirel::test
