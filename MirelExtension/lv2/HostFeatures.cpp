// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Main thread only.
#include "lv2/HostFeatures.h"

#include <cstring>

namespace mirel::lv2 {

namespace {
/// A positive whole number held by an option, or nothing.
std::optional<uint32_t> positiveCount(const LV2_Options_Option& option, const LV2Uris& uris) {
    int64_t value = 0;
    if (option.type == uris.atomInt && option.size == sizeof(int32_t)) {
        value = *static_cast<const int32_t*>(option.value);
    } else if (option.type == uris.atomLong && option.size == sizeof(int64_t)) {
        value = *static_cast<const int64_t*>(option.value);
    } else {
        return std::nullopt;
    }
    if (value <= 0 || value > int64_t(UINT32_MAX)) return std::nullopt;
    return uint32_t(value);
}
} // namespace

HostFeatures findHostFeatures(const LV2_Feature* const* features) {
    HostFeatures found;
    for (; features != nullptr && *features != nullptr; ++features) {
        const LV2_Feature& feature = **features;
        if (std::strcmp(feature.URI, LV2_URID__map) == 0) {
            found.map = static_cast<LV2_URID_Map*>(feature.data);
        } else if (std::strcmp(feature.URI, LV2_OPTIONS__options) == 0) {
            found.options = static_cast<const LV2_Options_Option*>(feature.data);
        } else if (std::strcmp(feature.URI, LV2_WORKER__schedule) == 0) {
            found.schedule = static_cast<const LV2_Worker_Schedule*>(feature.data);
        } else if (std::strcmp(feature.URI, LV2_LOG__log) == 0) {
            found.log = static_cast<LV2_Log_Log*>(feature.data);
        }
    }
    return found;
}

std::optional<uint32_t> hostBlockLength(const LV2_Options_Option* options, const LV2Uris& uris) {
    if (options == nullptr || !uris.mapped()) return std::nullopt;
    std::optional<uint32_t> maximum;
    std::optional<uint32_t> nominal;
    for (const LV2_Options_Option* option = options; option->key != 0 || option->value != nullptr; ++option) {
        if (option->key == uris.maxBlockLength) maximum = positiveCount(*option, uris);
        if (option->key == uris.nominalBlockLength) nominal = positiveCount(*option, uris);
    }
    return maximum ? maximum : nominal;
}

} // namespace mirel::lv2
