// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <stdexcept>
#include <string>

namespace mirel::tools {

/// A problem the user can fix (a bad argument, an unreadable file, a failed write). Its message
/// is one line, without the program's name; the command line tools print it and exit non-zero.
struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace mirel::tools
