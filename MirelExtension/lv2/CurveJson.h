// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The portable text form of the delay curve in LV2 state and presets: the audio unit's
// "spectralCurve" state entry written as JSON, for example
//
//     [{"delay":200.0,"freq":20.0},{"delay":600.0,"freq":200.0}]
//
// one object per curve point in curve order, "freq" in hertz and "delay" in milliseconds.
// Numbers are written so that they read back as exactly the same 32-bit floats.
// Off the render thread only: both directions allocate.

#include "PropertyList.h"

#include <optional>
#include <string>
#include <string_view>

namespace mirel::lv2 {

/// JSON text of a property-list value (here: the unit's "spectralCurve" entry).
std::string propertyListToJson(const PropertyList& value);

/// The property-list value of JSON text; nothing when the text is not JSON, nests deeper than
/// `kMaxJsonNesting` (BoundedJson.h) or holds a value a property list cannot (null). The shape
/// is left for the audio unit to judge.
std::optional<PropertyList> propertyListFromJson(std::string_view text);

} // namespace mirel::lv2
