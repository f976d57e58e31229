// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// An opaque ground with a few discs blended over it, written straight into the target's pixels
// row by row (see DirectPixels.h). Within a row the picture only changes at the discs' edges:
// between them every pixel gets one colour, worked out once and set along the stretch, and only
// the pixels on an anti-aliased edge are worked out one by one. For a large area under faint,
// large discs (a backdrop redrawn many times a second) this costs little more than setting the
// pixels, where a fill of the ground and one of each disc through Cairo blend every pixel once
// per shape. The colours blend as Cairo's images blend them.

#include "ui/Graphics.h"

#include <functional>
#include <span>
#include <vector>

namespace mirel::ui {

struct Disc {
    Point centre;
    double radius;
    Colour colour;
};

enum class DiscEdge {
    /// A pixel is covered by how far its centre lies inside the edge, over one pixel's width:
    /// the box-filtered edge of the layered stroke (LayeredStroke.h).
    antialiased,
    /// A pixel is inside when its centre is, as ScanlineFill decides: for faint discs whose
    /// edges need no smoothing.
    pixelCentres,
};

/// Where a fill of `area` with `after` over a ground may differ from one with `before` over the
/// same ground, discs drawn no farther than `edgeReach` from their edges differently from
/// their inside or outside (anti-aliasing): nothing when both are the same, all of `area` when
/// the discs or their colours differ otherwise than by moving or growing, and else, for each
/// disc, the bounds of the ring its edge sweeps (widened by the reach) within the area, as one
/// rectangle or as two beside the hole the ring leaves in the area.
std::vector<Rect> discChanges(Rect area, std::span<const Disc> before, std::span<const Disc> after, double edgeReach);

/// A colour for each row, by the y of the row's pixel centres in the drawing's coordinates.
using RowColour = std::function<Colour(double y)>;

/// Sets the pixels of `area` (in the drawing's coordinates, those whose centres lie in it) to
/// the opaque `ground`, then blends `discs` over them in order and, when given, `veil` over all
/// (as a fill of the area in the row's colour would), within the clip. False, having drawn
/// nothing, when the pixels cannot be written directly, when the drawing is scaled unevenly or
/// the ground is not opaque: the caller then fills through Cairo.
bool fillDiscsOverGround(Graphics& graphics, Rect area, Colour ground, std::span<const Disc> discs, DiscEdge edge,
                         const RowColour& veil = {});

} // namespace mirel::ui
