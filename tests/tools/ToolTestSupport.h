// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Running the command line tools in a scratch directory and looking at the files they write.

#include <sndfile.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace mirel::test {

using Channels = std::vector<std::vector<float>>;

/// How a tool run ended: exit status (128 + signal number when killed) and what it printed.
struct ToolRun {
    int status = -1;
    std::string standardOutput;
    std::string standardError;
};

/// Runs `program` with `arguments` in `workingDirectory`; its output is captured in `logDirectory`.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& workingDirectory, const std::filesystem::path& logDirectory);

/// A fresh directory per test: `work()` for the tool's files, removed with everything in it.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& work() const { return mWork; }
    std::filesystem::path operator/(const std::string& name) const { return mWork / name; }
    ToolRun run(const std::string& program, const std::vector<std::string>& arguments) const {
        return runTool(program, arguments, mWork, mRoot);
    }
    /// The names of everything in `work()`.
    std::set<std::string> listing() const;

private:
    std::filesystem::path mRoot;
    std::filesystem::path mWork;
};

struct Sound {
    SF_INFO info{};
    Channels channels;
};

Sound readSound(const std::filesystem::path& path);
void writeSound(const std::filesystem::path& path, const Channels& channels, int sampleRate, int format);
/// A reproducible busy test signal (tones and noise, peaks below 0.6).
Channels testSignal(int channelCount, size_t frameCount);
std::string fileBytes(const std::filesystem::path& path);

} // namespace mirel::test
