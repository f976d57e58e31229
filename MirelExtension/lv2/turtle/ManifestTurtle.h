// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "lv2/turtle/PresetTurtle.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirel::lv2::turtle {

/// manifest.ttl: what hosts read first, the plug-ins with their library and descriptions,
/// and the presets with theirs.
/// The bundle's manifest: the plug-ins in `binaryName`, the editor in `editorBinaryName`, the presets.
std::string manifest(std::string_view binaryName, std::string_view editorBinaryName,
                     const std::vector<FactoryPreset>& presets);

} // namespace mirel::lv2::turtle
