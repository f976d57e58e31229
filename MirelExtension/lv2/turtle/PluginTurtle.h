// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "plugin/ParameterDescription.h"

#include <string>

namespace mirel::lv2::turtle {

/// The descriptions of both plug-ins (mirel.ttl): ports from `parameters`, the component codes,
/// features and extensions, the parameter groups and the state property.
std::string pluginDescriptions(const ParameterTreeSpec& parameters);

} // namespace mirel::lv2::turtle
