// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "CurvePath.h"

#include "CurveSampling.h"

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

ui::Path breathingPath(std::span<const ui::Point> positions, double lfoPhase, double lfoDepth) {
    ui::Path path;
    path.moveTo(positions[0]);
    for (int k = 1; k <= kBreathingCurvePieces; ++k) {
        const CurveSample sample = sampleCurve(positions, static_cast<double>(k) / kBreathingCurvePieces);
        double y = sample.y;
        if (lfoDepth > kLfoDepthThreshold) y += lfoOffset(sample.segment, sample.u, lfoPhase, lfoDepth);
        path.lineTo({sample.x, y});
    }
    return path;
}
} // namespace

ui::Path curvePath(std::span<const ui::Point> positions, double lfoPhase, double lfoDepth) {
    if (lfoDepth < kLfoDepthThreshold) return smoothPath(positions);
    return breathingPath(positions, lfoPhase, lfoDepth);
}

} // namespace mirel
