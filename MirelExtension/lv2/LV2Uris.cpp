// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/LV2Uris.h"

#include "lv2/EditorUris.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

namespace mirel::lv2 {

LV2Uris mapUris(LV2_URID_Map* map) {
    LV2Uris uris;
    if (map == nullptr) return uris;
    const auto id = [map](const char* uri) { return map->map(map->handle, uri); };
    uris.atomBlank = id(LV2_ATOM__Blank);
    uris.atomDouble = id(LV2_ATOM__Double);
    uris.atomFloat = id(LV2_ATOM__Float);
    uris.atomInt = id(LV2_ATOM__Int);
    uris.atomLong = id(LV2_ATOM__Long);
    uris.atomObject = id(LV2_ATOM__Object);
    uris.atomSequence = id(LV2_ATOM__Sequence);
    uris.atomString = id(LV2_ATOM__String);
    uris.timePosition = id(LV2_TIME__Position);
    uris.timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
    uris.maxBlockLength = id(LV2_BUF_SIZE__maxBlockLength);
    uris.nominalBlockLength = id(LV2_BUF_SIZE__nominalBlockLength);
    uris.spectralCurve = id(kSpectralCurveUri);
    uris.atomVector = id(LV2_ATOM__Vector);
    uris.atomUrid = id(LV2_ATOM__URID);
    uris.atomEventTransfer = id(LV2_ATOM__eventTransfer);
    uris.patchGet = id(LV2_PATCH__Get);
    uris.patchSet = id(LV2_PATCH__Set);
    uris.patchProperty = id(LV2_PATCH__property);
    uris.patchValue = id(LV2_PATCH__value);
    uris.editorOn = id(kEditorOnUri);
    uris.editorOff = id(kEditorOffUri);
    uris.curveReceived = id(kCurveReceivedUri);
    uris.curve = id(kCurveUri);
    uris.curvePoints = id(kCurvePointsUri);
    uris.classificationSnapshot = id(kClassificationSnapshotUri);
    uris.ratings = id(kRatingsUri);
    return uris;
}

} // namespace mirel::lv2
