// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/SampleRatePorts.h"

namespace mirel::validate {

lv2host::PluginPorts scaledToRate(lv2host::PluginPorts ports, double sampleRate) {
    const auto rate = float(sampleRate);
    for (lv2host::PortInfo& port : ports.all) {
        if (!port.sampleRate) continue;
        // NaN (no value given) stays NaN.
        port.minimum *= rate;
        port.maximum *= rate;
    }
    return ports;
}

} // namespace mirel::validate
