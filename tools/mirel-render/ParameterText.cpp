// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/ParameterText.h"

#include "text/NumberText.h"

namespace mirel::tools {

namespace {
std::string unitLabel(AudioUnitParameterUnit unit) {
    switch (unit) {
    case AudioUnitParameterUnit::decibels: return " dB";
    case AudioUnitParameterUnit::percent: return " %";
    case AudioUnitParameterUnit::hertz: return " Hz";
    case AudioUnitParameterUnit::boolean: return " (0 off, 1 on)";
    default: return "";
    }
}

std::string valueNames(const ParameterSpec& parameter) {
    if (!parameter.valueStrings) return "";
    std::string names;
    for (size_t i = 0; i < parameter.valueStrings->size(); ++i) {
        names += (i == 0 ? " (" : ", ") + std::to_string(i) + " " + (*parameter.valueStrings)[i];
    }
    return names + "; or the name)";
}
} // namespace

std::string rangeText(const ParameterSpec& parameter) {
    return formatNumber(parameter.minValue) + " to " + formatNumber(parameter.maxValue) + unitLabel(parameter.units) +
           valueNames(parameter);
}

} // namespace mirel::tools
