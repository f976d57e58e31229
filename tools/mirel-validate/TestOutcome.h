// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <string>
#include <vector>

namespace mirel::validate {

/// What one test found: pass or fail, and a short reason or figure for its line. A skipped
/// test (nothing it could run here, such as an editor without a display) fails nothing.
struct TestOutcome {
    bool passed = false;
    std::string detail;
    bool skipped = false;

    static TestOutcome pass(std::string detail = {}) { return {true, std::move(detail)}; }
    static TestOutcome fail(std::string detail) { return {false, std::move(detail)}; }
    static TestOutcome skip(std::string reason) { return {true, std::move(reason), true}; }
};

/// The failures a test collects across its cases before it reports, so that its line names
/// every fault it found and not only the first.
class Findings {
public:
    void add(std::string reason) { mReasons.push_back(std::move(reason)); }
    bool empty() const { return mReasons.empty(); }

    /// A pass with `passDetail`, or a failure listing the reasons.
    TestOutcome outcome(std::string passDetail) const {
        if (mReasons.empty()) return TestOutcome::pass(std::move(passDetail));
        std::string joined;
        for (const std::string& reason : mReasons) joined += (joined.empty() ? "" : "; ") + reason;
        return TestOutcome::fail(joined);
    }

private:
    std::vector<std::string> mReasons;
};

} // namespace mirel::validate
