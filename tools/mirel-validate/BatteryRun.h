// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Runs the battery on one plug-in, each test in a process of its own, and collects what each
// test found, printed and took.

#include "mirel-validate/TestOutcome.h"
#include "mirel-validate/ValidateOptions.h"

#include <lilv/lilv.h>

#include <functional>
#include <string>
#include <vector>

namespace mirel::validate {

struct TestResult {
    std::string name;
    TestOutcome outcome;
    std::string output; // what the plug-in printed during the test (its start)
    size_t outputBytes = 0;
    double seconds = 0.0;
};

struct PluginResult {
    std::string uri;
    std::string cannotTest; // why the plug-in cannot be tested here; empty when it ran
    std::vector<TestResult> tests;
    double seconds = 0.0;

    bool failed() const;
    std::vector<std::string> failedTests() const;
    std::vector<std::string> slowTests() const;
    std::vector<std::string> skippedTests() const;
};

/// The first feature the plug-in requires that this host cannot give; empty when none.
std::string missingFeature(const LilvPlugin* plugin);

/// Runs every test; `onTest` sees each result as soon as it is there.
PluginResult runBattery(LilvWorld* world, const LilvPlugin* plugin, const ValidateOptions& options,
                        const std::function<void(const TestResult&)>& onTest);

} // namespace mirel::validate
