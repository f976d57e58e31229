// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "plugin/MirelExtensionAudioUnit.h"

#include <filesystem>

namespace mirel::tools {

/// Writes the effect's full state as a state document to `path`, replacing it in one rename so
/// that a reader never sees half a file. Throws ToolError when it cannot.
void saveFullState(const MirelExtensionAudioUnit& effect, const std::filesystem::path& path);

} // namespace mirel::tools
