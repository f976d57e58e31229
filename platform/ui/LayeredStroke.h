// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Strokes of one colour laid over one another (a glow under a body under a core), drawn as one
// composite through a coverage mask worked out from each pixel's distance to the path instead
// of through Cairo's stroker, whose cost grows with the rows a stroke spans.
//
// The path is flattened to line segments (with the context's tolerance) in device pixels. For
// each pixel centre near them, d is its distance to the nearest segment, and a pass of width w
// (in device pixels) covers the pixel by c = clamp(w/2 + 1/2 - d, 0, 1): a box-filtered edge
// one pixel wide, centred on the stroke's outline. Distance to a segment makes round caps and
// round joins. Passes of one colour drawn back to front with opacities o1, o2, ... over a pixel
// leave the same result as one of that colour with the alpha a = 1 - (1 - o1 c1)(1 - o2 c2)...,
// and a falls as d grows, so the smallest distance over all segments gives a pixel's alpha. A
// stroke tabulates a by d in small steps and interpolates between them.
//
// The work is done over a box of device pixels: the path's neighbourhood within the clip's
// extents (no more than the clip is worked out). Each segment keeps, for the pixels within
// reach of it, the least squared distance so far in a buffer of floats over the box, and notes
// the run of columns it reached in each of its rows; then each reached pixel's alpha goes into
// an A8 mask over the box, which is composited once in the colour, clipped as any drawing, and
// the runs are set back (distances far, alphas zero) for the next stroke. Where the target's
// pixels can be written directly (DirectPixels.h), the runs' alphas are blended into them
// instead, run by run, and no mask is made; the box is then worked in slabs of a few columns,
// each as tall as the segments that reach it. A pixel's alpha depends only on the path and the
// pixel, never on the clip, so drawing a part of the picture gives the pixels a whole drawing
// gives. The buffers are kept between strokes and only grow: once they are large enough, a
// stroke allocates nothing but Cairo's copy of the flattened path. Widths are scaled with the transform to device pixels (see PixelMask.h).

#include "ui/DirectPixels.h"
#include "ui/Graphics.h"
#include "ui/PixelMask.h"

#include <span>
#include <vector>

namespace mirel::ui {

/// One stroke of a layered stroke: its width in points and its opacity (0 to 1).
struct StrokePass {
    double width;
    double opacity;
};

class LayeredStroke {
public:
    /// Strokes `path` once per pass, back to front, in `colour` (whose alpha scales every pass's
    /// opacity), with round caps and joins; passes of no width or no opacity paint nothing.
    void stroke(Graphics& graphics, const Path& path, Colour colour, std::span<const StrokePass> passes);

    /// How far past half the widest pass's width the stroke may paint, in device pixels along
    /// either axis: the half pixel of the anti-aliased edge plus the half pixel a covered
    /// pixel's centre lies from its border.
    static constexpr double kAntialiasReach = 1.0;

private:
    /// Columns first to last of a row that a segment reached, counted from the box's corner.
    struct Run {
        int row;
        int first;
        int last;
    };
    /// A pass in device pixels, its opacity scaled by the colour's alpha.
    struct DevicePass {
        double halfWidth;
        double opacity;
    };

    void measure(cairo_t* context, Colour colour, std::span<const StrokePass> passes);
    PixelBox paintedPixels(cairo_t* context) const;
    void ensureBuffers(const PixelBox& box);
    void measureDistances(const PixelSegment& segment, const PixelBox& box);
    static void measureRow(float* distances, int count, Point firstCentre, Point along, double inverseLengthSquared);
    /// The passes' combined alpha (0 to 255) at `distance` device pixels from the path.
    double alphaAt(double distance) const;
    /// The same, interpolated in the table and rounded.
    unsigned char tableAlphaAt(double distance) const;
    void writeAlphas(const PixelBox& box, unsigned char* mask);
    bool takeRunAlphas(const PixelBox& box, const Run& run, unsigned char* alphas);
    /// Measures and blends the box slab by slab (see the .cpp).
    void blendInSlabs(const PixelBox& box, DirectPixels& pixels, PremultipliedColour colour);
    void blendRuns(const PixelBox& box, DirectPixels& pixels, PremultipliedColour colour);
    /// Orders the runs by row, and within a row by first column.
    void sortRuns(const PixelBox& box);
    void clearMask(unsigned char* mask);

    PixelTransform mTransform;
    std::vector<DevicePass> mPasses; ///< kept for their capacity, like the segments
    /// The alpha at each step of distance up to the reach, for the stroke being drawn.
    std::vector<float> mAlphas;
    /// How far from the path a pixel's centre may lie and still be covered: the widest pass's
    /// half width and half a pixel.
    double mReach = 0.0;
    std::vector<PixelSegment> mSegments; ///< the flattened path
    std::vector<PixelSegment> mSlabSegments; ///< those that reach the slab being drawn
    /// The columns of a slab: its distances fit the processor's caches.
    static constexpr int kSlabColumns = 128;
    /// Per pixel of the box (row after row, as wide as the box), the squared distance to the
    /// nearest segment so far; all far between strokes.
    std::vector<float> mDistances;
    std::vector<Run> mRuns; ///< what the segments reached, row by row of each segment
    std::vector<Run> mSortedRuns;    ///< the room `sortRuns` orders them in
    std::vector<size_t> mRowStarts;  ///< where each row's runs go, while they are ordered
    PixelMask mMask; ///< all zero between strokes
    std::vector<unsigned char> mRunAlphas; ///< one run's alphas, drawing straight into the pixels
};

} // namespace mirel::ui
