// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <string>
#include <vector>

namespace mirel::validate {

/// What one test found: pass or fail, and a short reason or figure for its line; warnings
/// (what is worth fixing but no fault: open-world terms, allocation in a plug-in that claims
/// no hard real-time use) and notes (how the test adapted itself to the plug-in) do not fail it.
/// A slow test was stopped at its time budget while still making progress: it has no verdict.
/// A skipped test (nothing it could run here, such as an editor without a display) fails nothing.
struct TestOutcome {
    bool passed = false;
    std::string detail;
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    bool slow = false;
    bool skipped = false;

    static TestOutcome pass(std::string detail = {}) { return made(true, std::move(detail)); }
    static TestOutcome fail(std::string detail) { return made(false, std::move(detail)); }
    static TestOutcome skip(std::string reason) {
        TestOutcome outcome = made(true, std::move(reason));
        outcome.skipped = true;
        return outcome;
    }

private:
    static TestOutcome made(bool passed, std::string detail) {
        TestOutcome outcome;
        outcome.passed = passed;
        outcome.detail = std::move(detail);
        return outcome;
    }
};

/// The failures a test collects across its cases before it reports, so that its line names
/// every fault it found and not only the first.
class Findings {
public:
    void add(std::string reason) { mReasons.push_back(std::move(reason)); }
    void warn(std::string warning) { mWarnings.push_back(std::move(warning)); }
    bool empty() const { return mReasons.empty(); }

    /// A pass with `passDetail`, or a failure listing the reasons; the warnings either way.
    TestOutcome outcome(std::string passDetail) const {
        TestOutcome result = TestOutcome::pass(std::move(passDetail));
        if (!mReasons.empty()) {
            std::string joined;
            for (const std::string& reason : mReasons) joined += (joined.empty() ? "" : "; ") + reason;
            result = TestOutcome::fail(joined);
        }
        result.warnings = mWarnings;
        return result;
    }

private:
    std::vector<std::string> mReasons;
    std::vector<std::string> mWarnings;
};

} // namespace mirel::validate
