// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/CurveState.h"

#include "plugin/BoundedJson.h"
#include "plugin/CurveCodec.h"

#include <cstring>
#include <string>
#include <string_view>

namespace mirel::lv2 {

LV2_State_Status saveCurve(const MirelExtensionAudioUnit& unit, const LV2Uris& uris,
                           LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!uris.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    const std::optional<std::string> text = curveToText(unit.getSpectralCurve());
    if (!text) return LV2_STATE_ERR_UNKNOWN;
    return store(handle, uris.spectralCurve, text->c_str(), text->size() + 1, uris.atomString,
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
    const std::optional<Json> json = tryParseBoundedJson<Json>(std::string_view(characters, strnlen(characters, size)));
    if (!json) return LV2_STATE_ERR_UNKNOWN; // not JSON: the curve stays
    try {
        const std::vector<CurvePoint> points = kernelPoints(readCurve(*json, kFullStateCurveRules));
        if (!points.empty()) unit.setSpectralCurve(points);
    } catch (const CurveShapeError&) {
        // refused: the curve stays
    }
    return LV2_STATE_SUCCESS;
}

} // namespace mirel::lv2
