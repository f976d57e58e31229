// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The ground shared by shapes drawn through a coverage mask worked out on device pixels rather
// than through Cairo's rasteriser: the transform from the drawing's coordinates to the
// target's pixels, a path flattened to segments in those pixels, the clip's box of pixels, and
// an A8 mask laid on the pixels it was worked out for and composited with the context's source.
// The mask is kept between drawings and only grows.
//
// The transform may translate and scale, as our drawing does (never rotated or skewed). It
// includes the target's device scale and offset (an image made for a pixel scale carries them).

#include "ui/Graphics.h"

#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace mirel::ui {

/// From the drawing's coordinates to device pixels: pixel = point * scale + offset, per axis.
struct PixelTransform {
    Point scale{1.0, 1.0};
    Point offset;

    /// The context's current transform followed by its target's device transform.
    static PixelTransform of(cairo_t* context);
    Point apply(Point p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    Point inverse(Point pixel) const { return {(pixel.x - offset.x) / scale.x, (pixel.y - offset.y) / scale.y}; }
    /// How much lengths grow (the mean of the axes' scales).
    double lengthScale() const;
};

struct PixelSegment {
    Point from;
    Point to;
};

/// `path` flattened with the context's tolerance (as Cairo's stroker and filler flatten it),
/// closed subpaths closed by a segment, in device pixels; into `segments`, which it clears.
void flattenToPixels(cairo_t* context, const Path& path, const PixelTransform& transform,
                     std::vector<PixelSegment>& segments);

/// A box of device pixels: columns [left, right) and rows [top, bottom).
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    /// The pixels in both.
    PixelBox within(const PixelBox& other) const;
};

/// The pixels the context's clip may leave drawable.
PixelBox clipPixels(cairo_t* context, const PixelTransform& transform);

/// An A8 image of alphas per device pixel of a box, composited in one go.
class PixelMask {
public:
    PixelMask() = default;
    ~PixelMask();
    PixelMask(const PixelMask&) = delete;
    PixelMask& operator=(const PixelMask&) = delete;

    /// Makes room for `box` (growing only) and returns its first row; rows lie `stride()` bytes
    /// apart. Call `written` after writing.
    unsigned char* prepare(const PixelBox& box);
    int stride() const;
    void written();
    /// Paints the context's source through the box's alphas, on the pixels they were worked out
    /// for, within the box and the clip.
    void composite(cairo_t* context, const PixelBox& box);

private:
    cairo_surface_t* mImage = nullptr;
};

} // namespace mirel::ui
