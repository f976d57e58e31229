// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Programs that tests run beside themselves (editors, hosts, servers), and small helpers to
// wait for them and read their answers.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirel::test {

inline void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

/// The first line `command` prints, or nothing when it fails.
inline std::optional<std::string> firstOutputLine(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = pclose(pipe);
    if (!read || status != 0) return std::nullopt;
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

/// A program started on construction (found on PATH; its standard output and error go to
/// `outputFile`, discarded unless one is given) and ended on
/// destruction: SIGTERM, then SIGKILL when it does not end within five seconds.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments, const std::string& outputFile = "/dev/null") {
        mPid = fork();
        if (mPid < 0) throw std::runtime_error("cannot fork");
        if (mPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // nothing stays behind when a test crashes
            const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            std::vector<char*> argv;
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ChildProcess() {
        kill(mPid, SIGTERM);
        for (int wait = 0; wait < 100; ++wait) {
            if (waitpid(mPid, nullptr, WNOHANG) == mPid) return;
            pause(50);
        }
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return mPid; }
    bool running() const { return kill(mPid, 0) == 0 && waitpid(mPid, nullptr, WNOHANG) == 0; }

private:
    pid_t mPid = -1;
};

} // namespace mirel::test
