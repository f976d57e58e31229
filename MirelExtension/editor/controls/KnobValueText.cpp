// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/controls/KnobValueText.h"

#include <cstdio>

namespace mirel {

namespace {

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string hertzText(double value) {
    return value >= 1000.0 ? formatted("%.1fk", value / 1000.0) : formatted("%.1f", value);
}

std::string decibelText(double value) {
    // A NaN fails "< 0" and so gets the sign of a gain.
    return (value < 0.0 ? "" : "+") + formatted("%.1f", value);
}

} // namespace

std::string knobValueText(AudioUnitParameterUnit unit, float value) {
    const double wide = value;
    switch (unit) {
    case AudioUnitParameterUnit::percent: return formatted("%.0f%%", wide);
    case AudioUnitParameterUnit::hertz: return hertzText(wide);
    case AudioUnitParameterUnit::decibels: return decibelText(wide);
    default: return formatted("%.1f", wide);
    }
}

double normalisedKnobValue(float value, float min, float max) {
    if (!(min < max)) return 0.0;
    return (value - min) / (max - min);
}

} // namespace mirel
