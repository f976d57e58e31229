// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/PropertyList.h"
#include "files/TemporaryFile.h"

#include <filesystem>
#include <string_view>

namespace mirel::tools {

/// The full state in the state file at `path` (the form `fullStateFromJSON` reads). Throws
/// `ToolError` naming the file when it cannot be read or holds no well-formed state.
PropertyList readStateFile(const std::filesystem::path& path);

/// Writes the whole of `text` into the temporary file (not yet committed). Throws `ToolError`.
void writeText(const TemporaryFile& file, std::string_view text);

} // namespace mirel::tools
