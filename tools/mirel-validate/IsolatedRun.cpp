// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/IsolatedRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace mirel::validate {

namespace {

/// How long a test may run past its budget before it counts as hanging: its core cases run
/// whatever the level, and a slow plug-in needs time for them.
constexpr double kHangAllowanceSeconds = 120.0;
constexpr int kPollMilliseconds = 100;

// Lines from the child: "N what it does now", then "P detail" or "F detail".
constexpr char kNoteTag = 'N';
constexpr char kPassTag = 'P';
constexpr char kFailTag = 'F';
constexpr char kSkipTag = 'S';

void writeLine(int fd, char tag, std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::string line = std::string(1, tag) + text + "\n";
    for (size_t written = 0; written < line.size();) {
        const ssize_t count = ::write(fd, line.data() + written, line.size() - written);
        if (count <= 0) return;
        written += size_t(count);
    }
}

[[noreturn]] void runChild(const std::function<TestOutcome(const NoteSink&)>& work, int fd) {
    TestOutcome outcome;
    try {
        outcome = work([fd](const std::string& step) { writeLine(fd, kNoteTag, step); });
    } catch (const std::exception& error) {
        outcome = TestOutcome::fail(error.what());
    }
    writeLine(fd, outcome.skipped ? kSkipTag : outcome.passed ? kPassTag : kFailTag, outcome.detail);
    ::close(fd);
    std::_Exit(0);
}

struct ChildReport {
    std::string lastNote;
    bool haveOutcome = false;
    TestOutcome outcome;

    void take(const std::string& line) {
        if (line.empty()) return;
        const std::string text = line.substr(1);
        if (line[0] == kNoteTag) lastNote = text;
        if (line[0] == kPassTag || line[0] == kFailTag || line[0] == kSkipTag) {
            haveOutcome = true;
            outcome = {line[0] != kFailTag, text, line[0] == kSkipTag};
        }
    }
};

/// Reads the child's lines until it closes its end or the time is up; false when it is.
bool readReport(int fd, double limitSeconds, ChildReport& report) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    std::string pending;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) return true;
        pending.append(buffer, size_t(count));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            report.take(pending.substr(0, end));
        }
    }
    return false;
}

std::string whileDoing(const ChildReport& report) {
    return report.lastNote.empty() ? std::string() : " while " + report.lastNote;
}

} // namespace

TestOutcome runInChild(const std::function<TestOutcome(const NoteSink&)>& work, double limitSeconds) {
    std::fflush(stdout);
    int fds[2];
    if (::pipe(fds) != 0) return TestOutcome::fail("cannot make a pipe to a test process");
    const pid_t child = ::fork();
    if (child < 0) return TestOutcome::fail("cannot start a test process");
    if (child == 0) {
        ::close(fds[0]);
        runChild(work, fds[1]);
    }
    ::close(fds[1]);
    ChildReport report;
    const bool ended = readReport(fds[0], limitSeconds, report);
    ::close(fds[0]);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended) return TestOutcome::fail("no result within " + std::to_string(int(limitSeconds)) + " s" + whileDoing(report));
    if (WIFSIGNALED(status)) {
        return TestOutcome::fail(std::string("crashed (") + strsignal(WTERMSIG(status)) + ")" + whileDoing(report));
    }
    if (!report.haveOutcome) return TestOutcome::fail("ended without a result" + whileDoing(report));
    return report.outcome;
}

TestOutcome runIsolated(const ValidationTest& test, ValidationContext& context) {
    return runInChild(
        [&](const NoteSink& sink) {
            context.setNoteSink(sink);
            context.startClock();
            return test.run(context);
        },
        context.budgetSeconds() + kHangAllowanceSeconds);
}

} // namespace mirel::validate
