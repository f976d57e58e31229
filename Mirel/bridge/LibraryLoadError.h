// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <lilv/lilv.h>

#include <optional>
#include <string>

namespace mirel::host {

/// Why the shared library of `plugin` does not load, in the dynamic loader's words; none when
/// it loads. For a plug-in that gave no instance, to tell a broken library from a refusal.
std::optional<std::string> libraryLoadError(const LilvPlugin* plugin);

} // namespace mirel::host
