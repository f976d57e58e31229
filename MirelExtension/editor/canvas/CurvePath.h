// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/Geometry.h"
#include "ui/Graphics.h"

#include <span>

namespace mirel {

/// Pieces of the breathing curve: enough that the bulge looks smooth on the editor's canvas.
inline constexpr int kBreathingCurvePieces = 200;

/// The path of the delay curve through the sorted positions (at least two): one smooth Bezier
/// piece per segment while the LFO is (nearly) off, otherwise 200 straight pieces that follow
/// the bulge at `lfoPhase`. With a `tolerance` above 0, runs of pieces that lie within it of one
/// straight line are drawn as that line: the same look with far fewer pieces to stroke.
ui::Path curvePath(std::span<const ui::Point> positions, double lfoPhase, double lfoDepth, double tolerance = 0.0);

} // namespace mirel
