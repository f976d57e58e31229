// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A host's URI-to-number table, shared by all the plug-in instances of one host.

#include <lv2/urid/urid.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirel::lv2host {

/// Mapping a new URI allocates: map everything needed before a real-time section. Instances
/// map their URIs while they are made, on the host's main thread.
class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(std::string_view uri);
    const char* unmap(LV2_URID urid) const;

    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::unordered_map<std::string, LV2_URID> mIds;
    std::deque<std::string> mUris; // stable storage for `unmap`
};

} // namespace mirel::lv2host
