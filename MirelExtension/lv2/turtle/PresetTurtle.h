// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "lv2/PluginVariants.h"

#include <string>
#include <vector>

namespace mirel::lv2::turtle {

/// One factory preset of one plug-in.
struct FactoryPreset {
    std::string uri;
    const PluginVariant* plugin = nullptr;
    std::string label;
    /// The curve's state property value (JSON text).
    std::string curve;
};

/// The audio unit's factory presets for every plug-in, each holding the curve that choosing
/// it installs in the unit, and nothing else.
std::vector<FactoryPreset> factoryPresets();

/// presets.ttl: every preset with its label and its state (the curve only, no port values).
std::string presetDescriptions(const std::vector<FactoryPreset>& presets);

} // namespace mirel::lv2::turtle
