// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Mistakes in the editor's own code (a wrong parameter identifier, an unknown node kind) stop the
// process at once: no user or host input can reach them, so there is nothing to recover.

#include <string_view>

namespace mirel {

/// Writes `message` and a line break to standard error, then aborts.
[[noreturn]] void stopForProgrammingError(std::string_view message);

} // namespace mirel
