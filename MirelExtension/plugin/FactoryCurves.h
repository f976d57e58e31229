// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/CurveData.h"

#include <array>
#include <string_view>
#include <vector>

namespace mirel {

/// The four built-in curves, by preset number: the host's factory presets and the editor's
/// factory presets are the same curves under the same names. "Init" is the default curve.
inline constexpr std::array<std::string_view, 4> kFactoryPresetNames{
    "Init", "Shimmer Wash", "Granular Haze", "Rhythmic Scatter"};

inline const std::array<std::vector<CurvePoint>, 4>& factoryCurves() {
    static const std::array<std::vector<CurvePoint>, 4> curves{{
        {kDefaultCurve.begin(), kDefaultCurve.end()},
        {{20, 50}, {500, 300}, {2000, 900}, {8000, 1400}, {20000, 1800}},
        {{20, 800}, {150, 1200}, {600, 400}, {3000, 1600}, {12000, 200}, {20000, 1000}},
        {{20, 500}, {100, 100}, {400, 500}, {1600, 100}, {6000, 500}, {20000, 100}},
    }};
    return curves;
}

} // namespace mirel
