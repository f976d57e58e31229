// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The host application started by a test, its standard output going to a file the test reads
// line by line; ended (SIGTERM, then SIGKILL) on destruction.

#include "ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace mirel::test {

class MirelProcess {
public:
    MirelProcess(const std::vector<std::string>& arguments, const std::string& outputFile) : mOutputFile(outputFile) {
        mPid = fork();
        if (mPid < 0) throw std::runtime_error("cannot fork");
        if (mPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            std::vector<char*> argv;
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~MirelProcess() {
        kill(mPid, SIGTERM);
        for (int wait = 0; wait < 100; ++wait) {
            if (waitpid(mPid, nullptr, WNOHANG) == mPid) return;
            pause(50);
        }
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    MirelProcess(const MirelProcess&) = delete;
    MirelProcess& operator=(const MirelProcess&) = delete;

    pid_t pid() const { return mPid; }
    bool running() const { return kill(mPid, 0) == 0 && waitpid(mPid, nullptr, WNOHANG) == 0; }

    std::vector<std::string> lines() const {
        std::ifstream in(mOutputFile);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    std::string output() const {
        std::string all;
        for (const std::string& line : lines()) all += line + "\n";
        return all;
    }
    /// Waits up to `seconds` for a line matching `pattern`, counting only matches after the
    /// first `skip` ones; the line, or nothing.
    std::optional<std::string> waitForLine(const std::string& pattern, double seconds, size_t skip = 0) const {
        const std::regex expression(pattern);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            size_t seen = 0;
            for (const std::string& line : lines())
                if (std::regex_search(line, expression) && seen++ >= skip) return line;
            pause(20);
        } while (std::chrono::steady_clock::now() < end);
        return std::nullopt;
    }
    size_t countLines(const std::string& pattern) const {
        const std::regex expression(pattern);
        size_t count = 0;
        for (const std::string& line : lines()) count += std::regex_search(line, expression) ? 1 : 0;
        return count;
    }

private:
    pid_t mPid = -1;
    std::string mOutputFile;
};

} // namespace mirel::test
