// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The description checks that compare the Turtle with the binary or look at the ports as a
// whole: every plug-in URI the Turtle gives the binary is one it exports and the reverse, at
// most one bypass switch (lv2:enabled), and defaults inside ranges given by one bound alone
// (after lv2:sampleRate scaling).

#include "mirel-validate/ValidationContext.h"

#include <string>

namespace mirel::validate {

/// Every problem found, joined with "; ", empty when there is none.
std::string descriptionCrossProblems(ValidationContext& context);

} // namespace mirel::validate
