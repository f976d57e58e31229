// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The tests of mirel-validate, in the order they run.

#include "mirel-validate/TestOutcome.h"
#include "mirel-validate/ValidationContext.h"

#include <span>

namespace mirel::validate {

struct ValidationTest {
    const char* name;
    TestOutcome (*run)(ValidationContext& context);
};

std::span<const ValidationTest> validationBattery();

TestOutcome testDescription(ValidationContext& context);
TestOutcome testInstantiate(ValidationContext& context);
TestOutcome testAudio(ValidationContext& context);
TestOutcome testControls(ValidationContext& context);
TestOutcome testInput(ValidationContext& context);
TestOutcome testState(ValidationContext& context);
TestOutcome testRealtimeSafety(ValidationContext& context);
TestOutcome testConcurrency(ValidationContext& context);
TestOutcome testLifecycle(ValidationContext& context);
TestOutcome testInstrument(ValidationContext& context);
TestOutcome testStateRoundTrip(ValidationContext& context);
TestOutcome testPresets(ValidationContext& context);
TestOutcome testLocale(ValidationContext& context);
TestOutcome testEditor(ValidationContext& context);

} // namespace mirel::validate
