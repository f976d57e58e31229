// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "tools/ToolTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace mirel::test {

namespace {
std::string readText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

/// Runs in the forked child: only system calls from here on.
[[noreturn]] void execInChild(char* const* argv, const std::filesystem::path& workingDirectory,
                              const std::filesystem::path& out, const std::filesystem::path& err) {
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
        ::chdir(workingDirectory.c_str()) != 0) {
        ::_exit(127);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}
} // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& workingDirectory, const std::filesystem::path& logDirectory) {
    const auto out = logDirectory / "stdout.txt";
    const auto err = logDirectory / "stderr.txt";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) execInChild(argv.data(), workingDirectory, out, err);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.standardOutput = readText(out);
    run.standardError = readText(err);
    return run;
}

ScratchDirectory::ScratchDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mirel-tools-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    mRoot = pattern;
    mWork = mRoot / "work";
    std::filesystem::create_directory(mWork);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
}

std::set<std::string> ScratchDirectory::listing() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mWork)) names.insert(entry.path().filename());
    return names;
}

Sound readSound(const std::filesystem::path& path) {
    Sound sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    if (file == nullptr) throw std::runtime_error("cannot open " + path.string());
    std::vector<float> interleaved(size_t(sound.info.frames) * size_t(sound.info.channels));
    sf_readf_float(file, interleaved.data(), sound.info.frames);
    sf_close(file);
    sound.channels.assign(size_t(sound.info.channels), std::vector<float>(size_t(sound.info.frames)));
    for (size_t i = 0; i < interleaved.size(); ++i) {
        sound.channels[i % sound.channels.size()][i / sound.channels.size()] = interleaved[i];
    }
    return sound;
}

void writeSound(const std::filesystem::path& path, const Channels& channels, int sampleRate, int format) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = int(channels.size());
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot create " + path.string());
    std::vector<float> interleaved;
    for (size_t i = 0; i < channels[0].size(); ++i) {
        for (const auto& channel : channels) interleaved.push_back(channel[i]);
    }
    sf_writef_float(file, interleaved.data(), sf_count_t(channels[0].size()));
    sf_close(file);
}

Channels testSignal(int channelCount, size_t frameCount) {
    Channels channels(static_cast<size_t>(channelCount), std::vector<float>(frameCount));
    uint32_t noise = 0x2545F491u;
    for (size_t i = 0; i < frameCount; ++i) {
        for (int c = 0; c < channelCount; ++c) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double t = double(i) / 44100.0;
            const double tones = 0.25 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) +
                                 0.15 * std::sin(2 * M_PI * 1375.0 * t);
            channels[size_t(c)][i] = float(tones + 0.15 * (double(noise) / 4294967295.0 - 0.5));
        }
    }
    return channels;
}

std::string fileBytes(const std::filesystem::path& path) { return readText(path); }

} // namespace mirel::test
