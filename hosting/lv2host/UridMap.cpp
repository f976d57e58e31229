// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2host/UridMap.h"

namespace mirel::lv2host {

UridMap::UridMap() {
    mapFeature = {this, [](LV2_URID_Map_Handle handle, const char* uri) {
                      return static_cast<UridMap*>(handle)->map(uri);
                  }};
    unmapFeature = {this, [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
                        return static_cast<UridMap*>(handle)->unmap(urid);
                    }};
}

LV2_URID UridMap::map(std::string_view uri) {
    const auto [it, added] = mIds.try_emplace(std::string(uri), LV2_URID(mUris.size() + 1));
    if (added) mUris.emplace_back(uri);
    return it->second;
}

const char* UridMap::unmap(LV2_URID urid) const {
    return urid >= 1 && urid <= mUris.size() ? mUris[urid - 1].c_str() : nullptr;
}

} // namespace mirel::lv2host
