// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The names of the editor's LV2 user interface and of the messages it exchanges with the
// plug-in over the atom ports. Never change one once released.

#include "lv2/PluginUris.h"

namespace mirel::lv2 {

/// The X11 editor, one for both plug-ins.
inline constexpr const char* kEditorUiUri = MIREL_LV2_URI "#editor";
/// Editor to plug-in: start and stop sending classification snapshots.
inline constexpr const char* kEditorOnUri = MIREL_LV2_URI "#EditorOn";
inline constexpr const char* kEditorOffUri = MIREL_LV2_URI "#EditorOff";
inline constexpr const char* kCurveReceivedUri = MIREL_LV2_URI "#CurveReceived";
/// Both ways: the delay curve, an atom:Vector of floats under `curvePoints` holding each point's
/// frequency (hertz) and delay (milliseconds) in turn, in curve order: numbers, never text, so
/// that the plug-in's `run` only checks and copies them.
inline constexpr const char* kCurveUri = MIREL_LV2_URI "#Curve";
inline constexpr const char* kCurvePointsUri = MIREL_LV2_URI "#curvePoints";
/// Plug-in to editor: the classifier's ratings, an atom:Vector of 1025 floats under `ratings`.
inline constexpr const char* kClassificationSnapshotUri = MIREL_LV2_URI "#ClassificationSnapshot";
inline constexpr const char* kRatingsUri = MIREL_LV2_URI "#ratings";

} // namespace mirel::lv2
