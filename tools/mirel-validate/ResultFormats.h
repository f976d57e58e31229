// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// How results reach people and CI: lines of text, TAP 13 or JUnit XML on standard output; with
// --all a progress line per plug-in and a closing table, also as an HTML page.

#include "mirel-validate/BatteryRun.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace mirel::validate {

class ResultPrinter {
public:
    virtual ~ResultPrinter() = default;
    virtual void pluginStarted(const std::string& uri) = 0;
    virtual void testFinished(const TestResult& test) = 0;
    virtual void pluginFinished(const PluginResult& plugin) = 0;
    virtual void allFinished(const std::vector<PluginResult>& plugins) = 0;
};

/// The printer for the options' format; `pluginCount` is how many plug-ins will be validated.
std::unique_ptr<ResultPrinter> makePrinter(const ValidateOptions& options, size_t pluginCount);

/// The verdict of one test in a word: PASS, FAIL, SLOW, or WARN for a pass with warnings.
std::string verdictWord(const TestOutcome& outcome);

/// The closing table of --all: a row per plug-in, a verdict per test, the time taken.
std::string summaryTable(const std::vector<PluginResult>& plugins);
/// The same table as a page; failed cells link to their reasons.
std::string summaryPage(const std::vector<PluginResult>& plugins, const ValidateOptions& options);

} // namespace mirel::validate
