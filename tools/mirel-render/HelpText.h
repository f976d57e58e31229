// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <string>

namespace mirel::tools {

/// The text of `mirel-render --help`: usage, formats and every option, the effect's parameters
/// taken from the parameter description with their ranges, units and defaults.
std::string renderHelpText();

} // namespace mirel::tools
