// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What a window must draw again: a few rectangles rather than one. Changes far apart (a bar at
// the top, a band in the middle, a strip at the bottom) stay apart instead of becoming one
// rectangle over all that lies between them, and so do neighbours of different extents (the
// columns of a curve's band, each as tall as the curve's course through it). Rectangles that
// overlap are merged, and touching ones whose union adds nothing (a side shared whole); past a
// small number the two whose union adds the least area merge, so that the window's drawing
// stays one pass over a handful of rectangles.

#include "ui/Geometry.h"

#include <cstddef>
#include <vector>

namespace mirel::ui {

class DamageRegion {
public:
    static constexpr size_t kMaxRects = 12;

    /// Adds `area`; an empty one changes nothing.
    void add(Rect area);
    void clear() { mRects.clear(); }
    bool empty() const { return mRects.empty(); }
    /// At most kMaxRects rectangles, none overlapping another or sharing a whole side with it.
    const std::vector<Rect>& rects() const { return mRects; }
    /// The rectangles (in points) in whole device pixels at `scale` pixels per point, widened
    /// outward and cut to a window of `pixelWidth` by `pixelHeight`; the empty ones left out.
    std::vector<Rect> pixels(double scale, int pixelWidth, int pixelHeight) const;

private:
    /// Merges rectangle `changed`, the only one that may belong with another, until none does.
    void mergeTouching(size_t changed);
    static bool belongTogether(Rect a, Rect b);
    /// Merges the pair whose union adds the least; returns where the union lies.
    size_t mergeCheapestPair();
    /// Rectangle `kept` becomes the union of both; `absorbed` (after `kept`) goes.
    void mergePair(size_t kept, size_t absorbed);

    std::vector<Rect> mRects;
};

} // namespace mirel::ui
