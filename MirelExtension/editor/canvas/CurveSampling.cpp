// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/CurveSampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirel {

namespace {
constexpr double kTension = 0.3;
constexpr double kLfoBulgePoints = 40.0;

ui::Point plus(ui::Point a, ui::Point b, double scale) { return {a.x + b.x * scale, a.y + b.y * scale}; }
ui::Point minus(ui::Point a, ui::Point b) { return {a.x - b.x, a.y - b.y}; }

double bezier(double p1, double c1, double c2, double p2, double u) {
    const double v = 1.0 - u;
    return v * v * v * p1 + 3.0 * u * v * v * c1 + 3.0 * u * u * v * c2 + u * u * u * p2;
}
} // namespace

SegmentControls segmentControls(std::span<const ui::Point> positions, int segment) {
    const int last = static_cast<int>(positions.size()) - 1;
    const ui::Point p0 = positions[static_cast<size_t>(std::max(segment - 1, 0))];
    const ui::Point p1 = positions[static_cast<size_t>(segment)];
    const ui::Point p2 = positions[static_cast<size_t>(segment + 1)];
    const ui::Point p3 = positions[static_cast<size_t>(std::min(segment + 2, last))];
    return {plus(p1, minus(p2, p0), kTension / 3.0), plus(p2, minus(p3, p1), -kTension / 3.0)};
}

CurveSample sampleCurve(std::span<const ui::Point> positions, double t) {
    const int segmentCount = static_cast<int>(positions.size()) - 1;
    const double s = t * segmentCount;
    const int segment = std::min(segmentCount - 1, static_cast<int>(s));
    const double u = s - segment;
    const SegmentControls controls = segmentControls(positions, segment);
    const ui::Point p1 = positions[static_cast<size_t>(segment)];
    const ui::Point p2 = positions[static_cast<size_t>(segment + 1)];
    return {segment, bezier(p1.x, controls.c1.x, controls.c2.x, p2.x, u),
            bezier(p1.y, controls.c1.y, controls.c2.y, p2.y, u), u};
}

double lfoOffset(int segment, double u, double lfoPhase, double lfoDepth) {
    return std::sin(u * std::numbers::pi) * std::sin(segment * std::numbers::pi + lfoPhase) * lfoDepth *
           kLfoBulgePoints;
}

} // namespace mirel
