// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A running mirel-editor for tests: started as a child process on the current DISPLAY, its
// window found and driven with xdotool, and ended with SIGTERM as a session manager would.

#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirel::test {

class EditorProcess {
public:
    /// Starts `program --save-state-on-exit stateFile --scale scale` and waits for its visible
    /// window.
    EditorProcess(const std::string& program, const std::filesystem::path& stateFile, double scale = 1.0)
        : mScale(scale) {
        const std::string scaleText = std::to_string(scale);
        mPid = fork();
        if (mPid < 0) throw std::runtime_error("cannot fork");
        if (mPid == 0) {
            execl(program.c_str(), program.c_str(), "--save-state-on-exit", stateFile.c_str(), "--scale",
                  scaleText.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto window = firstOutputLine("timeout 30 xdotool search --sync --onlyvisible --name '^Mirel$'");
        if (!window) throw std::runtime_error("the editor's window did not appear");
        mWindow = *window;
        pause(500); // first draw and the first animation frames
    }

    ~EditorProcess() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }

    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    /// Runs `xdotool` with these arguments; true when it succeeded. Gives the editor a moment
    /// to handle what it sent.
    bool xdotool(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "xdotool");
        const bool ok = runProgram(arguments) == 0;
        pause(120);
        return ok;
    }

    /// Puts the pointer at `x`, `y` in window points, on the device pixel the editor's scale
    /// puts them at.
    bool moveTo(double x, double y) const {
        const auto pixel = [this](double points) { return std::to_string(int(points * mScale)); };
        return xdotool({"mousemove", "--window", mWindow, pixel(x), pixel(y)});
    }
    bool press() const { return xdotool({"mousedown", "1"}); }
    bool release() const { return xdotool({"mouseup", "1"}); }
    bool click() const { return xdotool({"click", "1"}); }
    bool doubleClick() const { return xdotool({"click", "--repeat", "2", "--delay", "80", "1"}); }
    bool altClick() const { return xdotool({"keydown", "alt", "mousedown", "1", "mouseup", "1", "keyup", "alt"}); }
    bool rightClick() const { return xdotool({"click", "3"}); }

    /// Press at `from`, move there in `steps` even steps, release at `to`.
    bool drag(double fromX, double fromY, double toX, double toY, int steps = 8) const {
        if (!moveTo(fromX, fromY) || !press()) return false;
        for (int step = 1; step <= steps; ++step) {
            const double t = double(step) / steps;
            if (!moveTo(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t)) return false;
        }
        return release();
    }

    /// Sends SIGTERM and waits for the exit; the exit status, or -1 when it did not end in
    /// time or ended by a signal.
    int terminate() {
        kill(mPid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            pause(20);
        }
        return -1;
    }

    const std::string& window() const { return mWindow; }

private:
    pid_t mPid = -1;
    double mScale;
    std::string mWindow;
};

} // namespace mirel::test
