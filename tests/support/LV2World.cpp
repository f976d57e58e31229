// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "support/LV2World.h"

#include <gtest/gtest.h>
#include <lv2/presets/presets.h>

namespace mirel::test {

LV2World::LV2World() : mWorld(lilv_world_new()) {
    // Only the bundle in the build tree, never one installed elsewhere.
    Node path(lilv_new_string(mWorld, MIREL_LV2_PATH ":/usr/lib/lv2"));
    lilv_world_set_option(mWorld, LILV_OPTION_LV2_PATH, path.get());
    lilv_world_load_all(mWorld);
}

LV2World::~LV2World() { lilv_world_free(mWorld); }

const LilvPlugin* LV2World::plugin(std::string_view uri) const {
    const Node node = this->uri(uri);
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(mWorld), node.get());
    EXPECT_NE(found, nullptr) << "no plug-in " << uri << " in " << MIREL_LV2_PATH;
    return found;
}

Node LV2World::uri(std::string_view text) const { return Node(lilv_new_uri(mWorld, std::string(text).c_str())); }

Node LV2World::string(std::string_view text) const {
    return Node(lilv_new_string(mWorld, std::string(text).c_str()));
}

State LV2World::factoryPreset(const LilvPlugin* plugin, std::string_view name) {
    LilvNodes* presets = lilv_plugin_get_related(plugin, uri(LV2_PRESETS__Preset).get());
    State found;
    LILV_FOREACH(nodes, it, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, it);
        lilv_world_load_resource(mWorld, preset);
        State state(lilv_state_new_from_world(mWorld, &urids.mapFeature, preset));
        if (state && lilv_state_get_label(state.get()) == name) found = std::move(state);
    }
    lilv_nodes_free(presets);
    return found;
}

} // namespace mirel::test
