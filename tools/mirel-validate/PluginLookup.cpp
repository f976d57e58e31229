// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/PluginLookup.h"

#include "lv2host/LilvPointers.h"

#include <cstdlib>
#include <string>

namespace mirel::validate {

namespace {

constexpr const char* kComponentNamespace = "http://zvel.audio/ns/component#";
constexpr const char* kCodeNames[] = {"type", "subtype", "manufacturer"};

std::string searchedFolders() {
    const char* path = std::getenv("LV2_PATH");
    return path != nullptr ? std::string("LV2_PATH ") + path : "the standard LV2 folders";
}

bool hasCode(LilvWorld* world, const LilvPlugin* plugin, const char* name, const std::string& code) {
    const lv2host::Node predicate(lilv_new_uri(world, (std::string(kComponentNamespace) + name).c_str()));
    const lv2host::Nodes values(lilv_plugin_get_value(plugin, predicate.get()));
    if (!values) return false;
    LILV_FOREACH (nodes, i, values.get()) {
        if (code == lilv_node_as_string(lilv_nodes_get(values.get(), i))) return true;
    }
    return false;
}

uint32_t audioOutputs(LilvWorld* world, const LilvPlugin* plugin) {
    const lv2host::Node audio(lilv_new_uri(world, LILV_URI_AUDIO_PORT));
    const lv2host::Node output(lilv_new_uri(world, LILV_URI_OUTPUT_PORT));
    return lilv_plugin_get_num_ports_of_class(plugin, audio.get(), output.get(), nullptr);
}

bool preferred(LilvWorld* world, const LilvPlugin* candidate, const LilvPlugin* best) {
    if (best == nullptr) return true;
    const uint32_t candidateOutputs = audioOutputs(world, candidate);
    const uint32_t bestOutputs = audioOutputs(world, best);
    if (candidateOutputs != bestOutputs) return candidateOutputs > bestOutputs;
    return std::string(lilv_node_as_uri(lilv_plugin_get_uri(candidate))) <
           lilv_node_as_uri(lilv_plugin_get_uri(best));
}

} // namespace

const LilvPlugin* findPlugin(LilvWorld* world, const ValidateOptions& options) {
    const LilvPlugins* plugins = lilv_world_get_all_plugins(world);
    if (!options.pluginUri.empty()) {
        const lv2host::Node uri(lilv_new_uri(world, options.pluginUri.c_str()));
        const LilvPlugin* plugin = uri ? lilv_plugins_get_by_uri(plugins, uri.get()) : nullptr;
        if (plugin == nullptr) {
            throw ValidateError("no LV2 plug-in " + options.pluginUri + " in " + searchedFolders());
        }
        return plugin;
    }
    const LilvPlugin* best = nullptr;
    LILV_FOREACH (plugins, i, plugins) {
        const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
        bool matches = true;
        for (size_t code = 0; code < options.componentCodes.size(); ++code) {
            matches = matches && hasCode(world, plugin, kCodeNames[code], options.componentCodes[code]);
        }
        if (matches && preferred(world, plugin, best)) best = plugin;
    }
    if (best == nullptr) {
        throw ValidateError("no LV2 plug-in with component codes " + options.componentCodes[0] + " " +
                            options.componentCodes[1] + " " + options.componentCodes[2] + " in " + searchedFolders());
    }
    return best;
}

} // namespace mirel::validate
