// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "mirel-render/RenderOptions.h"

namespace mirel::tools {

/// Inputs at least this long show a progress bar (when stderr is a terminal).
inline constexpr double kProgressMinSeconds = 5.0;

/// Does what a checked mirel-render command line asks: reads the state file and the input, sets
/// up the effect, renders into a temporary file beside the output and puts that in the output's
/// place; the state to save goes the same way, once the render has succeeded. Throws
/// `ToolError`; whatever fails, existing files are left as they were and no temporary file
/// remains.
void runRenderCommand(const RenderOptions& options);

} // namespace mirel::tools
