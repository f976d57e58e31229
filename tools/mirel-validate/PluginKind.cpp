// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "PluginKind.h"

#include "LilvPointers.h"

#include <lv2/core/lv2.h>

#include <algorithm>

namespace mirel::validate {

bool takesMidi(const lv2host::PluginPorts& ports) {
    return std::any_of(ports.all.begin(), ports.all.end(), [](const auto& port) { return port.supportsMidi; });
}

bool isInstrument(const ValidationContext& context) {
    if (!takesMidi(context.ports())) return false;
    if (context.ports().audioInputs.empty()) return true;
    const LilvPluginClass* pluginClass = lilv_plugin_get_class(context.plugin());
    const lv2host::Node instrument(lilv_new_uri(context.world(), LV2_CORE__InstrumentPlugin));
    return pluginClass != nullptr && lilv_node_equals(lilv_plugin_class_get_uri(pluginClass), instrument.get());
}

bool isGenerator(const ValidationContext& context) {
    return context.ports().audioInputs.empty() && !takesMidi(context.ports());
}

} // namespace mirel::validate
