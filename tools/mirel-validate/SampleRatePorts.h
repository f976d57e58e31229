// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Control ports declared with lv2:sampleRate give their range and default as fractions of the
// sample rate: a host multiplies them by the rate before it uses them.

#include "lv2host/PluginPorts.h"

namespace mirel::validate {

/// `ports` with the range and default of every lv2:sampleRate port multiplied by `sampleRate`.
lv2host::PluginPorts scaledToRate(lv2host::PluginPorts ports, double sampleRate);

} // namespace mirel::validate
