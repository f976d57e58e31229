// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The plug-ins of the build tree in a lilv world of the test's own, and the stereo effect among
// them, for tests that run the bridge's plug-in side in their own process.

#include "lv2host/LilvPointers.h"
#include "lv2/PluginUris.h"

#include <cstdlib>

namespace mirel::test {

struct BuildTreePlugin {
    BuildTreePlugin() {
        setenv("LV2_PATH", MIREL_LV2_PATH, 1);
        lilv_world_load_all(world.get());
        const lv2host::Node uri(lilv_new_uri(world.get(), lv2::kStereoPluginUri));
        stereo = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world.get()), uri.get());
    }

    const lv2host::World world{lilv_world_new()};
    /// Null when the bundle is missing.
    const LilvPlugin* stereo = nullptr;
};

} // namespace mirel::test
