// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The plug-in's LV2 state: the delay curve, the one thing the host's port values do not
// cover, stored as one portable string property holding the curve's JSON (CurveCodec.h).

#include "lv2/LV2Uris.h"
#include "plugin/MirelExtensionAudioUnit.h"

#include <lv2/state/state.h>

namespace mirel::lv2 {

/// Stores the unit's curve under the spectral-curve key. Any thread but render; allocates.
LV2_State_Status saveCurve(const MirelExtensionAudioUnit& unit, const LV2Uris& uris,
                           LV2_State_Store_Function store, LV2_State_Handle handle);

/// Publishes a stored curve as the full state's rules read it (kFullStateCurveRules); the
/// current curve stays when the stored one is missing, empty or refused. Any thread but render.
LV2_State_Status restoreCurve(MirelExtensionAudioUnit& unit, const LV2Uris& uris,
                              LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

} // namespace mirel::lv2
