// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The URIDs the plug-in compares against, mapped once at instantiation.

#include <lv2/urid/urid.h>

namespace mirel::lv2 {

/// Every field is 0 when the host offers no URID map: the plug-in then reads no atoms, no
/// options and keeps no state, but still processes audio (as `lv2apply` runs it).
struct LV2Uris {
    LV2_URID atomBlank = 0;
    LV2_URID atomDouble = 0;
    LV2_URID atomFloat = 0;
    LV2_URID atomInt = 0;
    LV2_URID atomLong = 0;
    LV2_URID atomObject = 0;
    LV2_URID atomSequence = 0;
    LV2_URID atomString = 0;
    LV2_URID timePosition = 0;
    LV2_URID timeBeatsPerMinute = 0;
    LV2_URID maxBlockLength = 0;
    LV2_URID nominalBlockLength = 0;
    LV2_URID spectralCurve = 0;
    // The editor's messages.
    LV2_URID atomVector = 0;
    LV2_URID atomUrid = 0;
    LV2_URID atomEventTransfer = 0;
    LV2_URID patchGet = 0;
    LV2_URID patchSet = 0;
    LV2_URID patchProperty = 0;
    LV2_URID patchValue = 0;
    LV2_URID editorOn = 0;
    LV2_URID editorOff = 0;
    LV2_URID curveReceived = 0;
    LV2_URID curve = 0;
    LV2_URID curvePoints = 0;
    LV2_URID classificationSnapshot = 0;
    LV2_URID ratings = 0;

    bool mapped() const noexcept { return atomSequence != 0; }
};

/// Maps every URI with `map`; all zero when `map` is null. Main thread.
LV2Uris mapUris(LV2_URID_Map* map);

} // namespace mirel::lv2
