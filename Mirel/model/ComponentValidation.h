// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The system's component validation: our validator, mirel-validate, run on a component in a
// process of its own. Its output lines become the results' "Output", its exit status the result
// code.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace mirel::host {

enum class AudioComponentValidationResult {
    unknown = 0,
    passed = 1,
    failed = 2,
    timedOut = 3,
    unauthorizedErrorInOpen = 4,
    unauthorizedErrorInInit = 5,
};

/// What a validation hands back besides its code: "Output" holds the validator's lines.
struct ValidationResults {
    std::map<std::string, std::vector<std::string>> entries;
};

class ComponentValidation {
public:
    /// Called once, on the validation's own thread.
    using ResultHandler = std::function<void(AudioComponentValidationResult, const ValidationResults&)>;

    /// `validator` run with `arguments` before the component's codes.
    explicit ComponentValidation(std::filesystem::path validator, std::vector<std::string> arguments = {});
    /// Ends running validations and waits for them.
    ~ComponentValidation();

    /// Validates the component with these codes; `options` as given to the platform
    /// ("ForceValidation": our validator always runs in full).
    void validate(const std::string& type, const std::string& subtype, const std::string& manufacturer,
                  const std::map<std::string, bool>& options, ResultHandler handler);

    /// The result code of our validator's exit status (-1: it did not exit normally).
    static AudioComponentValidationResult resultOfExitStatus(int status);

    struct RunningValidators;

private:
    std::filesystem::path mValidator;
    std::vector<std::string> mArguments;
    std::vector<std::thread> mRuns;
    std::shared_ptr<RunningValidators> mRunning;
};

} // namespace mirel::host
