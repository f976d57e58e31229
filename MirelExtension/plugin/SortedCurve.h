// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The one ordering of the editor's curve: ascending frequency, points of equal frequency in
// their list order. Editing, drawing and sending to the effect all go through it.

#include "plugin/CurveControlPoint.h"

#include <algorithm>
#include <vector>

namespace mirel {

inline bool lowerFrequency(const CurveControlPoint& a, const CurveControlPoint& b) { return a.freq < b.freq; }

inline void sortByFrequency(std::vector<CurveControlPoint>& points) {
    std::stable_sort(points.begin(), points.end(), lowerFrequency);
}

inline std::vector<CurveControlPoint> sortedByFrequency(std::vector<CurveControlPoint> points) {
    sortByFrequency(points);
    return points;
}

/// The effect's form of the curve: (frequency, delay) pairs in ascending frequency.
inline std::vector<CurvePoint> kernelCurve(const std::vector<CurveControlPoint>& points) {
    std::vector<CurvePoint> pairs;
    pairs.reserve(points.size());
    for (const CurveControlPoint& point : sortedByFrequency(points)) pairs.push_back(point.toKernel());
    return pairs;
}

} // namespace mirel
