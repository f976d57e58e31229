// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUParameterUnit.h"

#include <string>

namespace mirel {

/// The short text a knob shows while dragged, by unit: "50%", "1.5k" / "440.0", "+3.0" / "-6.0",
/// otherwise "0.5". Rounded as printf rounds (exact halves to even).
std::string knobValueText(AudioUnitParameterUnit unit, float value);

/// Where `value` lies between `min` and `max`, 0 to 1; 0 when the range is empty.
double normalisedKnobValue(float value, float min, float max);

} // namespace mirel
