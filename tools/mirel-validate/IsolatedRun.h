// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Runs tests (or parts of them) in a child process, so that a plug-in that crashes or hangs
// fails that test, with what the test was doing, and the battery goes on.

#include "mirel-validate/ValidationBattery.h"

#include <functional>
#include <string>

namespace mirel::validate {

using NoteSink = std::function<void(const std::string&)>;

/// Runs `work` in a child process; `work` reports its steps to the sink it is given. A crash,
/// an exception or no result within `limitSeconds` is a failure naming the last step.
TestOutcome runInChild(const std::function<TestOutcome(const NoteSink&)>& work, double limitSeconds);

/// Runs one test of the battery in a child process, with its clock started there.
TestOutcome runIsolated(const ValidationTest& test, ValidationContext& context);

} // namespace mirel::validate
