// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The stable names of the LV2 plug-ins and of what they store. Hosts save these in their
// sessions: never change one once released.

namespace mirel::lv2 {

/// Namespace of the plug-ins, their presets and their state property.
#define MIREL_LV2_URI "http://zvel.audio/lv2/mirel"

inline constexpr const char* kStereoPluginUri = MIREL_LV2_URI "#stereo";
inline constexpr const char* kMonoPluginUri = MIREL_LV2_URI "#mono";

/// State property holding the delay curve as JSON text: a list of {"freq": hertz,
/// "delay": milliseconds} objects in curve order.
inline constexpr const char* kSpectralCurveUri = MIREL_LV2_URI "#spectralCurve";

/// Presets are named `<MIREL_LV2_URI>#preset-<plug-in>-<slug of the preset name>`.
inline constexpr const char* kPresetUriPrefix = MIREL_LV2_URI "#preset-";

/// Our small vocabulary of audio-component codes, so that our host application can find the
/// effect by type, subtype and manufacturer.
#define MIREL_COMPONENT_URI "http://zvel.audio/ns/component"
inline constexpr const char* kComponentVocabularyUri = MIREL_COMPONENT_URI;
inline constexpr const char* kComponentTypeUri = MIREL_COMPONENT_URI "#type";
inline constexpr const char* kComponentSubtypeUri = MIREL_COMPONENT_URI "#subtype";
inline constexpr const char* kComponentManufacturerUri = MIREL_COMPONENT_URI "#manufacturer";

} // namespace mirel::lv2
