// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/CanvasGeometry.h"

#include "plugin/MirelCurveConstants.h"

#include <algorithm>
#include <cmath>

namespace mirel {

namespace constants = MirelCurveConstants;

ui::Point CanvasGeometry::pointPosition(const CurveControlPoint& point) const {
    return {xOfFrequency(point.freq), yOfDelay(point.delay)};
}

double CanvasGeometry::xOfFrequency(float hertz) const {
    return kPlotLeft + plotWidth() * constants::frequencyToPosition(hertz);
}

double CanvasGeometry::yOfDelay(float milliseconds) const {
    return kPlotTop + plotHeight() * constants::delayToPosition(milliseconds);
}

float CanvasGeometry::frequencyAtX(double x) const {
    const float position = static_cast<float>((x - kPlotLeft) / plotWidth());
    return constants::positionToFrequency(position);
}

float CanvasGeometry::delayAtY(double y) const {
    const float position = static_cast<float>((y - kPlotTop) / plotHeight());
    return constants::positionToDelay(position);
}

bool CanvasGeometry::hits(ui::Point location, const CurveControlPoint& point) const {
    return ui::distance(location, pointPosition(point)) < kHitRadius;
}

} // namespace mirel
