// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The two plug-ins of the bundle: the effect's two channel layouts, one in one out and two in
// two out. Both wrap the same audio unit.

#include "lv2/PluginUris.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace mirel::lv2 {

struct PluginVariant {
    const char* uri;
    /// Short name used in preset URIs.
    const char* slug;
    const char* name;
    uint32_t channels;
};

inline constexpr std::array<PluginVariant, 2> kPluginVariants{{
    {kStereoPluginUri, "stereo", "Mirel", 2},
    {kMonoPluginUri, "mono", "Mirel Mono", 1},
}};

/// The variant published under `uri`, or null.
inline const PluginVariant* findPluginVariant(std::string_view uri) {
    for (const PluginVariant& variant : kPluginVariants) {
        if (uri == variant.uri) return &variant;
    }
    return nullptr;
}

} // namespace mirel::lv2
