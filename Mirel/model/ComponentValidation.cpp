// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "model/ComponentValidation.h"

#include "app/ProgramSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace mirel::host {

namespace {

constexpr int kValidatorPassed = 0;
constexpr int kValidatorFailed = 1;
constexpr const char* kOutputKey = "Output";

struct ValidatorRun {
    int exitStatus = -1;
    std::vector<std::string> lines;
};

} // namespace

/// The validator processes running now, so that they can be ended early.
struct ComponentValidation::RunningValidators {
    std::mutex lock;
    std::vector<pid_t> processes;
};

namespace {

ValidatorRun runValidator(const std::filesystem::path& program, std::vector<std::string> arguments,
                          ComponentValidation::RunningValidators& running) {
    ValidatorRun run;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return run;
    arguments.insert(arguments.begin(), program.string());
    const std::optional<pid_t> spawned = spawnProgram(std::move(arguments), {{pipeEnds[1], STDOUT_FILENO}});
    close(pipeEnds[1]);
    if (!spawned) {
        close(pipeEnds[0]);
        return run;
    }
    const pid_t child = *spawned;
    {
        std::lock_guard lock(running.lock);
        running.processes.push_back(child);
    }
    FILE* output = fdopen(pipeEnds[0], "r");
    char* line = nullptr;
    size_t capacity = 0;
    for (ssize_t length; (length = getline(&line, &capacity, output)) >= 0;) {
        std::string text(line, size_t(length));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        run.lines.push_back(text);
    }
    free(line);
    fclose(output);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    std::lock_guard lock(running.lock);
    std::erase(running.processes, child);
    return run;
}

} // namespace

ComponentValidation::ComponentValidation(std::filesystem::path validator, std::vector<std::string> arguments)
    : mValidator(std::move(validator)), mArguments(std::move(arguments)), mRunning(std::make_shared<RunningValidators>()) {}

ComponentValidation::~ComponentValidation() {
    {
        std::lock_guard lock(mRunning->lock);
        for (const pid_t child : mRunning->processes) kill(child, SIGTERM);
    }
    for (std::thread& run : mRuns) run.join();
}

AudioComponentValidationResult ComponentValidation::resultOfExitStatus(int status) {
    if (status == kValidatorPassed) return AudioComponentValidationResult::passed;
    if (status == kValidatorFailed) return AudioComponentValidationResult::failed;
    return AudioComponentValidationResult::unknown;
}

void ComponentValidation::validate(const std::string& type, const std::string& subtype, const std::string& manufacturer,
                                   const std::map<std::string, bool>&, ResultHandler handler) {
    std::vector<std::string> arguments = mArguments;
    arguments.insert(arguments.end(), {type, subtype, manufacturer});
    mRuns.emplace_back([program = mValidator, arguments, running = mRunning, handler = std::move(handler)] {
        const ValidatorRun run = runValidator(program, arguments, *running);
        ValidationResults results;
        if (!run.lines.empty()) results.entries[kOutputKey] = run.lines;
        handler(resultOfExitStatus(run.exitStatus), results);
    });
}

} // namespace mirel::host
