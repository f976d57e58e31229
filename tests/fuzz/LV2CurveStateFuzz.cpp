// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve in LV2 state, as a host restores and saves it: stored bytes of any kind restore a
// curve of finite values or leave the curve as it was, and whatever curve results is saved as
// text that restores the same curve into another instance.
#include "lv2/CurveState.h"
#include "plugin/FactoryCurves.h"
#include "fuzz/FuzzCheck.h"

#include <cmath>
#include <string>

namespace {
using namespace mirel;

/// The fields restoring and saving consult, given any distinct non-zero numbers.
lv2::LV2Uris fuzzUris() {
    lv2::LV2Uris uris;
    uris.atomSequence = 1;
    uris.atomString = 2;
    uris.spectralCurve = 3;
    return uris;
}

/// One stored property, as a host keeps it.
struct StoredValue {
    std::string bytes;
    uint32_t type = 0;
};

const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
    const auto& stored = *static_cast<const StoredValue*>(handle);
    if (key != fuzzUris().spectralCurve) return nullptr;
    *size = stored.bytes.size();
    *type = stored.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return stored.bytes.data();
}

LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) {
    auto& stored = *static_cast<StoredValue*>(handle);
    fuzz::check(key == fuzzUris().spectralCurve, "the curve is stored under its key");
    stored.bytes.assign(static_cast<const char*>(value), size);
    stored.type = type;
    return LV2_STATE_SUCCESS;
}

bool allFinite(const std::vector<CurvePoint>& curve) {
    for (const CurvePoint& point : curve) {
        if (!std::isfinite(point.freq) || !std::isfinite(point.delay)) return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<MirelExtensionAudioUnit> restored = makeMirelExtensionAudioUnit();
    static const std::shared_ptr<MirelExtensionAudioUnit> another = makeMirelExtensionAudioUnit();
    const lv2::LV2Uris uris = fuzzUris();

    restored->setSpectralCurve(factoryCurves()[1]);
    StoredValue input{std::string(fuzz::textOf(data, size)), uris.atomString};
    lv2::restoreCurve(*restored, uris, retrieve, &input);
    const std::vector<CurvePoint> curve = restored->getSpectralCurve();
    fuzz::check(allFinite(curve), "a restored curve holds finite values only");

    StoredValue saved;
    fuzz::check(lv2::saveCurve(*restored, uris, store, &saved) == LV2_STATE_SUCCESS, "the curve saves");
    another->setSpectralCurve(factoryCurves()[2]);
    lv2::restoreCurve(*another, uris, retrieve, &saved);
    fuzz::check(another->getSpectralCurve() == curve, "a saved curve restores the same");
    return 0;
}
