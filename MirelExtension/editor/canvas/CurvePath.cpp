// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/CurvePath.h"

#include "editor/canvas/CurveSampling.h"

#include <array>
#include <cmath>

namespace mirel {

namespace {
ui::Path smoothPath(std::span<const ui::Point> positions) {
    ui::Path path;
    path.moveTo(positions[0]);
    for (size_t i = 0; i + 1 < positions.size(); ++i) {
        const SegmentControls controls = segmentControls(positions, static_cast<int>(i));
        path.curveTo(controls.c1, controls.c2, positions[i + 1]);
    }
    return path;
}

/// The line through two points, to measure how far others lie from it.
class Line {
public:
    Line(ui::Point from, ui::Point to)
        : mFrom(from), mDx(to.x - from.x), mDy(to.y - from.y), mLength(std::hypot(mDx, mDy)) {}

    /// How far `point` lies from the line (from its first point when both coincide).
    double distanceTo(ui::Point point) const {
        if (mLength == 0.0) return std::hypot(point.x - mFrom.x, point.y - mFrom.y);
        return std::abs(mDy * (point.x - mFrom.x) - mDx * (point.y - mFrom.y)) / mLength;
    }

private:
    ui::Point mFrom;
    double mDx;
    double mDy;
    double mLength;
};

/// True when every sample strictly between `first` and `last` lies within `tolerance` of the
/// straight piece joining them.
bool straightEnough(std::span<const ui::Point> samples, size_t first, size_t last, double tolerance) {
    const Line piece(samples[first], samples[last]);
    for (size_t i = first + 1; i < last; ++i)
        if (piece.distanceTo(samples[i]) > tolerance) return false;
    return true;
}

/// Joins the samples with straight pieces, each as long as the samples it skips stay within
/// `tolerance` of it (every sample when the tolerance is 0). The first and last stay.
ui::Path polyline(std::span<const ui::Point> samples, double tolerance) {
    ui::Path path;
    path.moveTo(samples[0]);
    size_t start = 0;
    for (size_t next = 1; next + 1 < samples.size(); ++next) {
        if (tolerance > 0.0 && straightEnough(samples, start, next + 1, tolerance)) continue;
        path.lineTo(samples[next]);
        start = next;
    }
    path.lineTo(samples.back());
    return path;
}

ui::Path breathingPath(std::span<const ui::Point> positions, double lfoPhase, double lfoDepth, double tolerance) {
    std::array<ui::Point, kBreathingCurvePieces + 1> samples;
    samples[0] = positions[0];
    for (int k = 1; k <= kBreathingCurvePieces; ++k) {
        const CurveSample sample = sampleCurve(positions, static_cast<double>(k) / kBreathingCurvePieces);
        double y = sample.y;
        if (lfoDepth > kLfoDepthThreshold) y += lfoOffset(sample.segment, sample.u, lfoPhase, lfoDepth);
        samples[k] = {sample.x, y};
    }
    return polyline(samples, tolerance);
}
} // namespace

ui::Path curvePath(std::span<const ui::Point> positions, double lfoPhase, double lfoDepth, double tolerance) {
    if (lfoDepth < kLfoDepthThreshold) return smoothPath(positions);
    return breathingPath(positions, lfoPhase, lfoDepth, tolerance);
}

} // namespace mirel
