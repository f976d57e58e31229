// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The values a careless or hostile host writes into a control port, and the value a sound
// plug-in uses instead: a value out of range limited to the range, a value that is not finite
// ignored (the last good one kept).

#include "lv2host/PluginPorts.h"

#include <random>
#include <string>
#include <vector>

namespace mirel::validate {

struct HostileValue {
    std::string name;
    float value;
};

/// NaN, both infinities, both huge values and values just outside the port's range.
std::vector<HostileValue> hostileValues(const lv2host::PortInfo& port);

/// What a sound plug-in makes of `written` when `lastGood` was its last usable value.
float soundValue(const lv2host::PortInfo& port, float written, float lastGood);

/// A random value the port allows (whole for integer and toggled ports).
float randomValue(const lv2host::PortInfo& port, std::mt19937& random);

} // namespace mirel::validate
