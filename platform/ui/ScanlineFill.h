// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A fill of a path whose colour changes only from row to row (a vertical gradient), written
// straight into the target's pixels: the path is flattened to device pixels, each row's
// crossings with it (at the row's pixel centres, nonzero winding) give the spans inside, and
// each span is blended in the row's colour. No anti-aliasing: a pixel is inside when its centre
// is, which suits faint fills whose edges other drawing covers. For a large, moving shape this
// costs a fraction of a Cairo fill through a gradient, which rasterises a coverage mask and
// fetches the gradient for every pixel. The edge buffers are kept between fills.

#include "ui/DirectPixels.h"
#include "ui/Graphics.h"

#include <functional>
#include <vector>

namespace mirel::ui {

class ScanlineFill {
public:
    /// Fills `path` with `rowColour` (y in the drawing's coordinates, of a row's pixel centres).
    /// False, having drawn nothing, when the target's pixels cannot be written directly (see
    /// DirectPixels.h): the caller then fills through Cairo.
    bool fill(Graphics& graphics, const Path& path, const std::function<Colour(double y)>& rowColour);

private:
    struct Edge {
        double top;    ///< device rows: the edge covers pixel centres in [top, bottom)
        double bottom;
        double xAtTop;
        double slope;  ///< x per row
        int winding;   ///< +1 downwards, -1 upwards
    };
    struct Crossing {
        double x;
        int winding;
    };

    void collectEdges(cairo_t* context, const Path& path, const PixelTransform& transform);
    void fillRow(DirectPixels& pixels, int row, PremultipliedColour colour);

    std::vector<PixelSegment> mSegments;
    std::vector<Edge> mEdges;       ///< by their top row
    std::vector<size_t> mActive;    ///< the edges the current row lies within
    std::vector<Crossing> mCrossings;
};

} // namespace mirel::ui
