// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/PresetLoading.h"

#include "mirel-validate/SignalChecks.h"

#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include <cmath>
#include <cstring>

namespace mirel::validate {

namespace {

std::string uriTail(const std::string& uri) {
    const size_t cut = uri.find_last_of("#/");
    return cut == std::string::npos || cut + 1 == uri.size() ? uri : uri.substr(cut + 1);
}

std::string labelOf(LilvWorld* world, const LilvNode* preset) {
    const lv2host::Node label(lilv_new_uri(world, LILV_NS_RDFS "label"));
    const lv2host::Nodes labels(lilv_world_find_nodes(world, preset, label.get(), nullptr));
    if (labels && lilv_nodes_size(labels.get()) > 0) return lilv_node_as_string(lilv_nodes_get_first(labels.get()));
    return uriTail(lilv_node_as_uri(preset));
}

struct Target {
    ValidationContext& context;
    lv2host::PluginInstance& instance;
    PresetApplication& result;
};

/// A port value as a float, whatever number type lilv made of its literal.
std::optional<float> numberOf(ValidationContext& context, const void* value, uint32_t size, uint32_t type) {
    lv2host::UridMap& urids = context.urids();
    if (type == urids.map(LV2_ATOM__Float) && size == sizeof(float)) return *static_cast<const float*>(value);
    if (type == urids.map(LV2_ATOM__Double) && size == sizeof(double)) return float(*static_cast<const double*>(value));
    if (type == urids.map(LV2_ATOM__Int) && size == sizeof(int32_t)) return float(*static_cast<const int32_t*>(value));
    if (type == urids.map(LV2_ATOM__Long) && size == sizeof(int64_t)) return float(*static_cast<const int64_t*>(value));
    if (type == urids.map(LV2_ATOM__Bool) && size == sizeof(int32_t)) return float(*static_cast<const int32_t*>(value));
    return std::nullopt;
}

void setPortValue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
    auto& target = *static_cast<Target*>(data);
    const auto& ports = target.context.ports();
    for (const auto& port : ports.all) {
        if (port.symbol != symbol) continue;
        if (port.kind != lv2host::PortKind::control || !port.input) {
            target.result.problems.push_back(std::string("a value for port \"") + symbol + "\", not a control input");
            return;
        }
        const auto number = numberOf(target.context, value, size, type);
        if (!number) {
            target.result.problems.push_back(std::string("port \"") + symbol + "\" given a value that is not a number");
            return;
        }
        if (!(port.limited(*number) == *number)) {
            target.result.problems.push_back(std::string("port \"") + symbol + "\" = " + numberText(*number) +
                                             ", outside its range");
        }
        target.instance.control(port.index) = *number;
        return;
    }
    target.result.problems.push_back(std::string("a value for port \"") + symbol + "\", which the plug-in does not have");
}

} // namespace

std::vector<PresetInfo> bundlePresets(ValidationContext& context) {
    std::vector<PresetInfo> found;
    const lv2host::Node presetClass(lilv_new_uri(context.world(), LV2_PRESETS__Preset));
    const lv2host::Nodes related(lilv_plugin_get_related(context.plugin(), presetClass.get()));
    if (!related) return found;
    LILV_FOREACH (nodes, i, related.get()) {
        const LilvNode* preset = lilv_nodes_get(related.get(), i);
        lilv_world_load_resource(context.world(), preset);
        found.push_back({lilv_node_as_uri(preset), labelOf(context.world(), preset),
                         lv2host::Node(lilv_node_duplicate(preset))});
    }
    return found;
}

PresetApplication applyPreset(ValidationContext& context, lv2host::PluginInstance& instance, const PresetInfo& preset) {
    PresetApplication result;
    LilvState* state = lilv_state_new_from_world(context.world(), &context.urids().mapFeature, preset.node.get());
    if (state == nullptr) return result;
    result.loaded = true;
    Target target{context, instance, result};
    lilv_state_restore(state, instance.lilvInstance(), setPortValue, &target, 0, instance.features());
    lilv_state_free(state);
    return result;
}

} // namespace mirel::validate
