// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/MirelCurveConstants.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mirel::MirelCurveConstants {

namespace {
struct GradientStop {
    float position;
    float red, green, blue; // 0 to 255
};

constexpr std::array<GradientStop, 4> kSpectrumStops{{
    {0.0f, 0, 100, 255},
    {0.3f, 0, 212, 255},
    {0.6f, 180, 60, 255},
    {1.0f, 255, 45, 123},
}};

/// Index of the first stop of the segment that holds p; positions outside 0..0.6 fall into
/// the last segment.
size_t segmentStart(float p) {
    if (p >= kSpectrumStops[0].position && p <= kSpectrumStops[1].position) return 0;
    if (p >= kSpectrumStops[1].position && p <= kSpectrumStops[2].position) return 1;
    return 2;
}

float mix(float from, float to, float t) { return (from + (to - from) * t) / 255.0f; }
} // namespace

float frequencyToPosition(float hertz) {
    return (std::log10(std::clamp(hertz, minFrequency, maxFrequency)) - logMinFrequency) / logFrequencyRange;
}

float positionToFrequency(float x) {
    return std::clamp(std::pow(10.0f, logMinFrequency + x * logFrequencyRange), minFrequency, maxFrequency);
}

float delayToPosition(float milliseconds) { return milliseconds / maxDelay; }

float positionToDelay(float y) { return std::clamp(y * maxDelay, 0.0f, maxDelay); }

const std::vector<CurveControlPoint>& defaultPoints() {
    static const std::vector<CurveControlPoint> points = [] {
        std::vector<CurveControlPoint> made;
        for (const CurvePoint& point : kDefaultCurve) made.push_back(CurveControlPoint::fromKernel(point));
        return made;
    }();
    return points;
}

Colour spectrumColor(float p) {
    const size_t start = segmentStart(p);
    const GradientStop& from = kSpectrumStops[start];
    const GradientStop& to = kSpectrumStops[start + 1];
    const float span = to.position - from.position;
    const float t = span > 0.0f ? (p - from.position) / span : 0.0f;
    return {mix(from.red, to.red, t), mix(from.green, to.green, t), mix(from.blue, to.blue, t), 1.0f};
}

} // namespace mirel::MirelCurveConstants
