// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/PluginKind.h"

#include <algorithm>

namespace mirel::validate {

bool takesMidi(const lv2host::PluginPorts& ports) {
    return std::any_of(ports.all.begin(), ports.all.end(), [](const auto& port) { return port.supportsMidi; });
}

// An lv2:InstrumentPlugin with audio inputs (a vocoder, a synth with a side chain) may need its
// input to sound: only one without audio inputs is held to sounding on a note alone.
bool isInstrument(const ValidationContext& context) {
    return takesMidi(context.ports()) && context.ports().audioInputs.empty();
}

bool isGenerator(const ValidationContext& context) {
    return context.ports().audioInputs.empty() && !takesMidi(context.ports());
}

} // namespace mirel::validate
