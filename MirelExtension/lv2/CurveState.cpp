// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "CurveState.h"

#include "CurveJson.h"

#include <cstring>
#include <string>
#include <string_view>

namespace mirel::lv2 {

LV2_State_Status saveCurve(const MirelExtensionAudioUnit& unit, const LV2Uris& uris,
                           LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!uris.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    const PropertyList state = unit.fullState();
    const PropertyList* curve = state.find(kSpectralCurveStateKey);
    if (curve == nullptr) return LV2_STATE_ERR_UNKNOWN;
    const std::string text = propertyListToJson(*curve);
    return store(handle, uris.spectralCurve, text.c_str(), text.size() + 1, uris.atomString,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status restoreCurve(MirelExtensionAudioUnit& unit, const LV2Uris& uris,
                              LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (!uris.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* value = retrieve(handle, uris.spectralCurve, &size, &type, &flags);
    if (value == nullptr) return LV2_STATE_SUCCESS; // nothing stored: the curve stays
    if (type != uris.atomString) return LV2_STATE_ERR_BAD_TYPE;

    const auto* characters = static_cast<const char*>(value);
    const std::optional<PropertyList> curve = propertyListFromJson(std::string_view(characters, strnlen(characters, size)));
    if (!curve) return LV2_STATE_ERR_UNKNOWN; // not JSON: the curve stays

    const PropertyList state(PropertyList::Dictionary{{kSpectralCurveStateKey, *curve}});
    unit.setFullState(&state);
    return LV2_STATE_SUCCESS;
}

} // namespace mirel::lv2
