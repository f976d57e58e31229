// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What the host offers at instantiation: the URID map, its options (block lengths), its worker
// (for the curve's text) and its log. All are optional; without them the plug-in keeps its
// defaults.

#include "lv2/LV2Uris.h"

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <optional>

namespace mirel::lv2 {

struct HostFeatures {
    LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
    const LV2_Worker_Schedule* schedule = nullptr;
    LV2_Log_Log* log = nullptr;
};

/// Picks the features the plug-in uses out of the host's null-terminated list.
HostFeatures findHostFeatures(const LV2_Feature* const* features);

/// The most frames the host will pass to one `run`: its maximum block length, else its
/// nominal one; nothing when it tells neither (or offers no map to read its options with).
std::optional<uint32_t> hostBlockLength(const LV2_Options_Option* options, const LV2Uris& uris);

} // namespace mirel::lv2
