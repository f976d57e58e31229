// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The host application started by a test, its standard output going to a file the test reads
// line by line; ended (SIGTERM, then SIGKILL) on destruction.

#include "support/ChildProcess.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace mirel::test {

class MirelProcess {
public:
    MirelProcess(const std::vector<std::string>& arguments, const std::string& outputFile)
        : mProcess(arguments, outputFile), mOutputFile(outputFile) {}

    pid_t pid() const { return mProcess.pid(); }
    bool running() const { return mProcess.running(); }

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
    ChildProcess mProcess;
    std::string mOutputFile;
};

} // namespace mirel::test
