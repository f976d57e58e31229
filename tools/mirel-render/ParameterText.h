// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "plugin/ParameterDescription.h"

#include <string>

namespace mirel::tools {

/// A parameter's range in its unit, as users read it: "-24 to 12 dB", "0 to 1 (0 off, 1 on)",
/// "0 to 2 (0 Delay, 1 Freeze, 2 Scatter; or the name)".
std::string rangeText(const ParameterSpec& parameter);

} // namespace mirel::tools
