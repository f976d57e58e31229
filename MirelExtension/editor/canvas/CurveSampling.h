// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The smoothed curve through the canvas positions of the sorted points, and the LFO's bulge
// on it. The drawn curve and the particles share these so the dots ride the line exactly.

#include "ui/Geometry.h"

#include <span>

namespace mirel {

struct CurveSample {
    int segment = 0; ///< index of the segment between positions[segment] and positions[segment + 1]
    double x = 0.0;
    double y = 0.0;
    double u = 0.0;  ///< place within the segment, 0 to 1
};

/// The two Bezier control points of segment i, from the tangents at its ends (tension 0.3).
struct SegmentControls {
    ui::Point c1;
    ui::Point c2;
};
SegmentControls segmentControls(std::span<const ui::Point> positions, int segment);

/// The point of the smoothed curve at t in 0..1; every segment gets the same share of t.
/// Needs at least two positions.
CurveSample sampleCurve(std::span<const ui::Point> positions, double t);

/// The vertical displacement (points) of the breathing curve at a place of a segment: zero at
/// the curve points, up to 40 × depth mid-segment, neighbouring segments in opposite directions.
double lfoOffset(int segment, double u, double lfoPhase, double lfoDepth);

/// Below this depth the curve is drawn without the bulge.
inline constexpr double kLfoDepthThreshold = 0.001;

} // namespace mirel
