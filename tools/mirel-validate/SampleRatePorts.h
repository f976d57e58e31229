// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Control ports declared with lv2:sampleRate give their bounds as fractions of the sample rate:
// a host multiplies the minimum and maximum by the rate before it uses them. The default is a
// value, not a bound, and stays as written (as jalv reads it).

#include "lv2host/PluginPorts.h"

namespace mirel::validate {

/// `ports` with the bounds of every lv2:sampleRate port multiplied by `sampleRate`.
lv2host::PluginPorts scaledToRate(lv2host::PluginPorts ports, double sampleRate);

} // namespace mirel::validate
