// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/IsolatedRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

extern char** environ;

namespace mirel::validate {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMilliseconds = 100;
/// The report's descriptor in the test process.
constexpr int kChildReportFd = 3;
/// Descriptors below this may be a standard stream or the report's place in the child.
constexpr int kLowestMovedFd = 10;
/// Warnings and notes kept per test: enough to show their kind.
constexpr size_t kMostRemarks = 8;
/// What is kept of a plug-in's own output per test; the rest is counted.
constexpr size_t kMostOutputBytes = 256 * 1024;

// Final lines from the test process: "P detail", "F detail" or "S reason" (skipped).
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

struct ChildReport {
    std::string lastNote;
    bool haveOutcome = false;
    TestOutcome outcome;
    std::vector<std::string> warnings, notes;

    void take(const std::string& line) {
        if (line.empty()) return;
        const std::string text = line.substr(1);
        const auto keep = [&](std::vector<std::string>& list) {
            if (std::find(list.begin(), list.end(), text) != list.end()) return;
            if (list.size() < kMostRemarks) list.push_back(text);
            else if (list.size() == kMostRemarks) list.emplace_back("and more like these");
        };
        switch (line[0]) {
        case kStepTag: lastNote = text; break;
        case kWarningTag: keep(warnings); break;
        case kRemarkTag: keep(notes); break;
        case kPassTag:
        case kFailTag:
        case kSkipTag:
            haveOutcome = true;
            outcome.passed = line[0] != kFailTag;
            outcome.skipped = line[0] == kSkipTag;
            outcome.detail = text;
            break;
        default: break;
        }
    }

    TestOutcome finished(TestOutcome result) const {
        result.warnings = warnings;
        result.notes = notes;
        return result;
    }
    std::string whileDoing() const { return lastNote.empty() ? std::string() : " while " + lastNote; }
};

std::string ownProgram() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

/// A pipe whose ends are not inherited and lie above the standard streams and the report's place.
bool makePipe(std::array<int, 2>& fds) {
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        fds[size_t(i)] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, kLowestMovedFd);
        ::close(raw[i]);
    }
    return fds[0] >= 0 && fds[1] >= 0;
}

/// With `ownGroup` the child leads a process group of its own, so that ending it ends every
/// process it started too.
pid_t spawn(const std::vector<std::string>& arguments, int reportFd, int outputFd, bool ownGroup) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, reportFd, kChildReportFd);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return child;
}

std::vector<std::string> commandLine(const IsolatedCase& isolatedCase, const ValidationContext& context) {
    std::vector<std::string> arguments{ownProgram()};
    for (std::string& argument : context.options().childArguments()) arguments.push_back(std::move(argument));
    for (std::string& argument : isolatedCaseArguments(kChildReportFd, isolatedCase.kind, isolatedCase.arguments)) {
        arguments.push_back(std::move(argument));
    }
    arguments.emplace_back(lilv_node_as_uri(lilv_plugin_get_uri(context.plugin())));
    return arguments;
}

enum class Ending { reported, hung, slow };

/// Reads the child's report and output until it closes its report, stops making progress or
/// runs out of time.
class ChildWatch {
public:
    /// `whileWaiting` runs at every turn of the wait (a test process that waits for a case of
    /// its own is making progress).
    ChildWatch(int reportFd, int outputFd, double limitSeconds, double hangSeconds, std::function<void()> whileWaiting)
        : mWhileWaiting(std::move(whileWaiting)), mReportFd(reportFd), mOutputFd(outputFd), mStart(Clock::now()),
          mDeadline(mStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds))),
          mHang(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(hangSeconds))),
          mLastSign(mStart) {}

    Ending watch() {
        while (mReportFd >= 0) {
            const auto now = Clock::now();
            if (now - mLastSign > mHang) return Ending::hung;
            if (now > mDeadline) return Ending::slow;
            mWhileWaiting();
            std::array<pollfd, 2> waiting{pollfd{mReportFd, POLLIN, 0}, pollfd{mOutputFd, POLLIN, 0}};
            if (::poll(waiting.data(), mOutputFd >= 0 ? 2 : 1, kPollMilliseconds) <= 0) continue;
            if (waiting[0].revents != 0) readReport();
            if (mOutputFd >= 0 && waiting[1].revents != 0) readOutput();
        }
        return Ending::reported;
    }

    /// What is left in the output once the child has ended.
    void drainOutput() {
        if (mOutputFd < 0) return;
        ::fcntl(mOutputFd, F_SETFL, O_NONBLOCK);
        while (readOutput()) {
        }
    }

    ChildReport report;
    std::string output;
    size_t droppedOutput = 0;
    double seconds() const { return std::chrono::duration<double>(Clock::now() - mStart).count(); }

private:
    void readReport() {
        char buffer[4096];
        const ssize_t count = ::read(mReportFd, buffer, sizeof buffer);
        if (count <= 0) {
            mReportFd = -1;
            return;
        }
        mLastSign = Clock::now();
        mPending.append(buffer, size_t(count));
        for (size_t end; (end = mPending.find('\n')) != std::string::npos; mPending.erase(0, end + 1)) {
            report.take(mPending.substr(0, end));
        }
    }

    bool readOutput() {
        char buffer[16384];
        const ssize_t count = ::read(mOutputFd, buffer, sizeof buffer);
        if (count <= 0) {
            if (count == 0) mOutputFd = -1;
            return false;
        }
        const size_t kept = std::min(size_t(count), kMostOutputBytes - std::min(kMostOutputBytes, output.size()));
        output.append(buffer, kept);
        droppedOutput += size_t(count) - kept;
        return true;
    }

    std::function<void()> mWhileWaiting;
    int mReportFd;
    int mOutputFd;
    Clock::time_point mStart, mDeadline;
    Clock::duration mHang;
    Clock::time_point mLastSign;
    std::string mPending;
};

std::string secondsText(double seconds) { return std::to_string(int(std::lround(seconds))) + " s"; }

TestOutcome verdict(Ending ending, int status, const ChildWatch& watch, double limitSeconds, double hangSeconds) {
    const ChildReport& report = watch.report;
    if (ending == Ending::hung) {
        return report.finished(TestOutcome::fail("hung: no progress for " + secondsText(hangSeconds) + report.whileDoing()));
    }
    if (ending == Ending::slow) {
        TestOutcome slow = report.finished(TestOutcome::pass("still making progress after " + secondsText(limitSeconds) +
                                                             report.whileDoing() + "; stopped"));
        slow.slow = true;
        return slow;
    }
    if (WIFSIGNALED(status) && !report.haveOutcome) {
        return report.finished(
            TestOutcome::fail(std::string("crashed (") + strsignal(WTERMSIG(status)) + ")" + report.whileDoing()));
    }
    if (!report.haveOutcome) return report.finished(TestOutcome::fail("ended without a result" + report.whileDoing()));
    return report.finished(report.outcome);
}

} // namespace

IsolatedResult runSpawned(const IsolatedCase& isolatedCase, const ValidationContext& context, double limitSeconds,
                          bool captureOutput) {
    std::fflush(nullptr);
    std::array<int, 2> report{-1, -1}, output{-1, -1};
    if (!makePipe(report) || (captureOutput && !makePipe(output))) {
        return {TestOutcome::fail("cannot make a pipe to a test process"), {}, 0, 0.0};
    }
    // A test of the battery (its output captured) leads a group of its own; a case a test hands
    // out stays in the test's group.
    const pid_t child = spawn(commandLine(isolatedCase, context), report[1], output[1], captureOutput);
    ::close(report[1]);
    if (output[1] >= 0) ::close(output[1]);
    if (child < 0) {
        ::close(report[0]);
        if (output[0] >= 0) ::close(output[0]);
        return {TestOutcome::fail("cannot start a test process"), {}, 0, 0.0};
    }
    const double hangSeconds = context.options().hangSeconds;
    ChildWatch watch(report[0], output[0], limitSeconds, hangSeconds, [&context] { context.progress(); });
    const Ending ending = watch.watch();
    if (ending != Ending::reported) ::kill(captureOutput ? -child : child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    watch.drainOutput();
    ::close(report[0]);
    if (output[0] >= 0) ::close(output[0]);
    IsolatedResult result{verdict(ending, status, watch, limitSeconds, hangSeconds), std::move(watch.output), 0,
                          watch.seconds()};
    result.outputBytes = result.output.size() + watch.droppedOutput;
    if (watch.droppedOutput > 0) result.output += "\n[" + std::to_string(watch.droppedOutput) + " more bytes not kept]\n";
    return result;
}

IsolatedResult runIsolated(const ValidationTest& test, const ValidationContext& context) {
    return runSpawned({"test", {test.name}}, context, context.timeLimitSeconds(), true);
}

namespace {

TestOutcome runBatteryTest(ValidationContext& context, const std::vector<std::string>& arguments) {
    for (const ValidationTest& test : validationBattery()) {
        if (!arguments.empty() && arguments.front() == test.name) return test.run(context);
    }
    return TestOutcome::fail("no test " + (arguments.empty() ? std::string() : arguments.front()));
}

struct CaseKind {
    const char* name;
    TestOutcome (*run)(ValidationContext& context, const std::vector<std::string>& arguments);
};

constexpr CaseKind kCaseKinds[] = {
    {"test", runBatteryTest},
    {"state-restore", runStateRestoreCase},
};

} // namespace

void runRequestedCase(ValidationContext& context) {
    const IsolatedCaseRequest& request = context.options().isolated;
    const int fd = request.reportFd;
    context.setReportSink([fd](char tag, const std::string& text) { writeLine(fd, tag, text); });
    context.startClock();
    TestOutcome outcome = TestOutcome::fail("no isolated case " + request.kind);
    try {
        for (const CaseKind& kind : kCaseKinds) {
            if (request.kind == kind.name) outcome = kind.run(context, request.arguments);
        }
    } catch (const std::exception& error) {
        outcome = TestOutcome::fail(error.what());
    }
    for (const std::string& warning : outcome.warnings) writeLine(fd, kWarningTag, warning);
    for (const std::string& note : outcome.notes) writeLine(fd, kRemarkTag, note);
    std::fflush(nullptr); // the plug-in's own output, before the result ends the process
    writeLine(fd, outcome.skipped ? kSkipTag : outcome.passed ? kPassTag : kFailTag, outcome.detail);
    ::close(fd);
    std::_Exit(0);
}

} // namespace mirel::validate
