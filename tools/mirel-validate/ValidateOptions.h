// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The command line of mirel-validate.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirel::validate {

/// A bad command line or a plug-in that is not there: one line, printed before exiting.
struct ValidateError : std::runtime_error {
    explicit ValidateError(const std::string& message) : std::runtime_error(message) {}
};

/// How many seconds each test may spend: `--level`.
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 10;
constexpr int kDefaultLevel = 5;

/// How results are written: lines for people, TAP 13 or JUnit XML for CI.
enum class OutputFormat { text, tap, junit };

/// Seconds without a sign of progress after which a test process counts as hung.
constexpr int kDefaultHangSeconds = 20;

/// What a test process is asked to run (the validator starts itself for each isolated case).
struct IsolatedCaseRequest {
    std::string kind;              // empty in the validator's own process
    std::vector<std::string> arguments;
    int reportFd = -1;
};

struct ValidateOptions {
    std::string pluginUri;                 // empty when the plug-in is given by its codes
    std::array<std::string, 3> componentCodes; // type, subtype, manufacturer
    int level = kDefaultLevel;
    uint32_t seed = 1;
    bool blockExact = false; // compare the output of every block split
    bool showHelp = false;
    bool all = false;     // every installed plug-in
    bool verbose = false; // show what plug-ins print
    OutputFormat format = OutputFormat::text;
    std::string reportPath; // an HTML page of the results, when given
    int hangSeconds = kDefaultHangSeconds;
    int timeLimitSeconds = 0; // per test; 0: from the level and the plug-in's size
    std::string workFolder; // files of one run (state files, plug-ins' own files)
    IsolatedCaseRequest isolated;

    /// The options a test process gets again: level, seed, block splits, work folder.
    std::vector<std::string> childArguments() const;
};

ValidateOptions parseValidateOptions(const std::vector<std::string>& arguments);
/// The options that make a test process run one isolated case and report on `reportFd`.
std::vector<std::string> isolatedCaseArguments(int reportFd, const std::string& kind,
                                               const std::vector<std::string>& caseArguments);
std::string validateHelpText();

} // namespace mirel::validate
