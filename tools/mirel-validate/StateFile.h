// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A saved plug-in state in a file, for a test process of its own to restore: the control
// values and every property with its key and type as URIs (each process maps its own URIDs).

#include "lv2host/PluginInstance.h"

#include <string>

namespace mirel::validate {

void writeStateFile(const std::string& path, const lv2host::PluginState& state, const lv2host::UridMap& urids);
/// Throws std::runtime_error when the file cannot be read whole.
lv2host::PluginState readStateFile(const std::string& path, lv2host::UridMap& urids);

} // namespace mirel::validate
