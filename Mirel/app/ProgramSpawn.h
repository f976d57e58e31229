// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Starts the programs the application runs beside itself (the bridge, the validator).

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirel::host {

/// One of this process's descriptors (first) handed to the new program as another (second).
using DescriptorCopy = std::pair<int, int>;

/// Starts `arguments[0]` with `arguments`, the descriptors in `copies` handed over, and no
/// signal blocked whatever the calling thread blocks. Its process id, or nothing when it could
/// not start. Main thread or any other thread but render.
std::optional<pid_t> spawnProgram(std::vector<std::string> arguments, const std::vector<DescriptorCopy>& copies);

} // namespace mirel::host
