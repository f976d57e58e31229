// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Runs tests (or parts of them) in a process of their own, so that a plug-in that crashes or
// hangs fails that test, with what the test was doing, and the battery goes on. Each such
// process is the validator's own program started afresh, never a fork of a process that holds
// a plug-in (its threads, and the locks they held at the fork, would not be there).

#include "mirel-validate/ValidationBattery.h"

#include <string>
#include <vector>

namespace mirel::validate {

/// What a process of its own runs: a battery test by name ("test"), or a part of one that a
/// test hands out (a state restore). The arguments are the case's own.
struct IsolatedCase {
    std::string kind;
    std::vector<std::string> arguments;
};

struct IsolatedResult {
    TestOutcome outcome;
    std::string output; // what the process printed (the plug-in's own output), its start
    size_t outputBytes = 0; // all it printed
    double seconds = 0.0;
};

/// Runs `isolatedCase` on the plug-in of `context` in a new process of the validator. A crash, a
/// process that gives no sign of progress for the hang timeout (hung) or no result within
/// `limitSeconds` while still making progress (slow) ends it, with the last step it reported.
/// With `captureOutput` what it prints is kept in the result, else it goes where ours goes.
IsolatedResult runSpawned(const IsolatedCase& isolatedCase, const ValidationContext& context, double limitSeconds,
                          bool captureOutput);

/// Runs one test of the battery in a process of its own.
IsolatedResult runIsolated(const ValidationTest& test, const ValidationContext& context);

/// In a process started by `runSpawned`: runs the case the command line asks for, reports it
/// and ends the process.
[[noreturn]] void runRequestedCase(ValidationContext& context);

/// The part of the state test that runs in a process of its own: restore a saved state.
TestOutcome runStateRestoreCase(ValidationContext& context, const std::vector<std::string>& arguments);

} // namespace mirel::validate
