// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "PresetTurtle.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirel::lv2::turtle {

/// manifest.ttl: what hosts read first, the plug-ins with their library and descriptions,
/// and the presets with theirs.
std::string manifest(std::string_view binaryName, const std::vector<FactoryPreset>& presets);

} // namespace mirel::lv2::turtle
