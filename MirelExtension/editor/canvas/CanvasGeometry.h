// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The spectral canvas's plot rectangle and the mappings between curve values and canvas
// positions, shared by editing, drawing and the particles.

#include "plugin/CurveControlPoint.h"
#include "ui/Geometry.h"

namespace mirel {

/// The canvas of `size` points; the plot leaves 44 points on the left for the delay labels,
/// 28 at the bottom for the frequency labels and 10 on the other sides. y grows downwards.
struct CanvasGeometry {
    ui::Size size;

    static constexpr double kPlotLeft = 44.0;
    static constexpr double kPlotTop = 10.0;
    static constexpr double kRightMargin = 10.0;
    static constexpr double kBottomMargin = 28.0;
    /// A dragged point released within this many points of the bottom edge is deleted.
    static constexpr double kDeleteZoneHeight = 20.0;
    /// A press closer than this to a point's centre picks the point.
    static constexpr double kHitRadius = 14.0;

    double plotRight() const { return size.width - kRightMargin; }
    double plotBottom() const { return size.height - kBottomMargin; }
    double plotWidth() const { return plotRight() - kPlotLeft; }
    double plotHeight() const { return plotBottom() - kPlotTop; }

    /// Where a point of the curve is drawn: frequency on the log axis (clamped to it), delay
    /// downwards from the top of the plot (not clamped).
    ui::Point pointPosition(const CurveControlPoint& point) const;
    /// x of a frequency, as `pointPosition` places it.
    double xOfFrequency(float hertz) const;
    /// y of a delay, as `pointPosition` places it.
    double yOfDelay(float milliseconds) const;
    /// The frequency under x, clamped to 20 Hz to 20 kHz.
    float frequencyAtX(double x) const;
    /// The delay under y, clamped to 0 to 2000 ms.
    float delayAtY(double y) const;

    bool hits(ui::Point location, const CurveControlPoint& point) const;
    bool inDeleteZone(ui::Point location) const { return location.y > size.height - kDeleteZoneHeight; }
};

} // namespace mirel
