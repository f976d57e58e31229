// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "component/ComponentManager.h"

#include "component/ComponentCode.h"
#include "lv2host/LilvPointers.h"
#include "lv2host/SearchPath.h"

#include <algorithm>
#include <optional>

namespace mirel::host {

namespace {

constexpr const char* kComponentNamespace = "http://zvel.audio/ns/component#";

std::optional<FourCharCode> declaredCode(LilvWorld* world, const LilvPlugin* plugin, const char* name) {
    const lv2host::Node predicate(lilv_new_uri(world, (std::string(kComponentNamespace) + name).c_str()));
    const lv2host::Nodes values(lilv_plugin_get_value(plugin, predicate.get()));
    if (!values || lilv_nodes_size(values.get()) != 1) return std::nullopt;
    return componentCode(lilv_node_as_string(lilv_nodes_get_first(values.get())));
}

unsigned audioOutputs(LilvWorld* world, const LilvPlugin* plugin) {
    const lv2host::Node audio(lilv_new_uri(world, LILV_URI_AUDIO_PORT));
    const lv2host::Node output(lilv_new_uri(world, LILV_URI_OUTPUT_PORT));
    return lilv_plugin_get_num_ports_of_class(plugin, audio.get(), output.get(), nullptr);
}

std::optional<AudioComponent> componentOf(LilvWorld* world, const LilvPlugin* plugin) {
    const auto type = declaredCode(world, plugin, "type");
    const auto subtype = declaredCode(world, plugin, "subtype");
    const auto manufacturer = declaredCode(world, plugin, "manufacturer");
    if (!type || !subtype || !manufacturer) return std::nullopt;
    const lv2host::Node name(lilv_plugin_get_name(plugin));
    return AudioComponent{{*type, *subtype, *manufacturer, 0, 0},
                          lilv_node_as_uri(lilv_plugin_get_uri(plugin)),
                          name ? lilv_node_as_string(name.get()) : "",
                          audioOutputs(world, plugin)};
}

} // namespace

ComponentManager::ComponentManager() {
    lv2host::makeLV2PathAbsolute();
    const lv2host::World world(lilv_world_new());
    lilv_world_load_all(world.get());
    const LilvPlugins* plugins = lilv_world_get_all_plugins(world.get());
    LILV_FOREACH (plugins, i, plugins) {
        if (auto component = componentOf(world.get(), lilv_plugins_get(plugins, i))) mComponents.push_back(*component);
    }
}

std::vector<AudioComponent> ComponentManager::components(const AudioComponentDescription& description) const {
    std::vector<AudioComponent> matching;
    for (const AudioComponent& component : mComponents) {
        const AudioComponentDescription& d = component.description;
        if (d.componentType == description.componentType && d.componentSubType == description.componentSubType &&
            d.componentManufacturer == description.componentManufacturer)
            matching.push_back(component);
    }
    std::sort(matching.begin(), matching.end(), [](const AudioComponent& a, const AudioComponent& b) {
        return a.audioOutputs != b.audioOutputs ? a.audioOutputs > b.audioOutputs : a.pluginUri < b.pluginUri;
    });
    return matching;
}

} // namespace mirel::host
