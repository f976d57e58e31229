// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <filesystem>
#include <optional>

namespace mirel::tools {

/// What the command line asks of mirel-editor.
struct EditorOptions {
    /// Where the audio unit's full state is written when the editor ends.
    std::optional<std::filesystem::path> stateOnExit;
    /// Ends the editor after this many seconds, as if its window had been closed.
    std::optional<double> seconds;
    /// Device pixels per point (1 to 4); without it the desktop's (see DisplayScale.h).
    std::optional<double> scale;
};

/// Reads `mirel-editor [--save-state-on-exit FILE] [--seconds N] [--scale N]`; throws
/// ToolError with a one-line message on anything else.
EditorOptions parseEditorOptions(int argc, const char* const* argv);

} // namespace mirel::tools
