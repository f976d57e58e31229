// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The presets a bundle declares for the plug-in, loaded through lilv and applied to an
// instance the way hosts apply them: port values by symbol, then the state properties.

#include "lv2host/LilvPointers.h"
#include "mirel-validate/ValidationContext.h"

#include <string>
#include <vector>

namespace mirel::validate {

struct PresetInfo {
    std::string uri;
    std::string label; // rdfs:label, else the end of the URI
    lv2host::Node node;
};

/// Every preset that applies to the plug-in, in lilv's order, its data loaded.
std::vector<PresetInfo> bundlePresets(ValidationContext& context);

struct PresetApplication {
    bool loaded = false;                 // lilv made a state of it
    std::vector<std::string> problems;   // port values the plug-in cannot take as they are
};

/// Applies `preset` to `instance`: control values by port symbol, then its state.
PresetApplication applyPreset(ValidationContext& context, lv2host::PluginInstance& instance, const PresetInfo& preset);

} // namespace mirel::validate
