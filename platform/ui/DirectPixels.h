// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The pixels of a drawing's target, for shapes that blend their colour into them themselves
// instead of through Cairo: for many small stamps or simple spans, setting up and clipping each
// of Cairo's composites costs more than the pixels. Only an ARGB32 or RGB24 image drawn on with
// OVER qualifies, and only while the clip is whole device pixels (its rectangles are kept and no
// write leaves them); otherwise the caller draws through Cairo. Colours are premultiplied and
// blended as Cairo's images blend a colour through a mask (OVER with pixman's 8-bit rounding),
// and a pixel's result depends only on the shape and the pixel, never on the clip.

#include "ui/PixelMask.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mirel::ui {

/// A colour premultiplied by its opacity, 0 to 255 per channel, as Cairo hands a colour to its
/// images.
struct PremultipliedColour {
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
    uint32_t a = 0;
    static PremultipliedColour of(Colour colour);
    /// As one ARGB32 pixel.
    uint32_t pixel() const { return a << 24 | r << 16 | g << 8 | b; }
};

/// `source` (a premultiplied ARGB32 pixel) over `destination`, as Cairo's images blend them.
uint32_t overPixel(uint32_t source, uint32_t destination);
/// A premultiplied pixel through a coverage of `coverage` (0 to 255), rounded as Cairo's
/// images round it.
uint32_t coveredPixel(uint32_t pixel, uint32_t coverage);

/// True when a device coordinate lies on a pixel's edge (within rounding of the transform).
bool onWholePixel(double deviceCoordinate);
/// The device pixels `area` covers when its corners lie on pixels' edges, none otherwise.
std::optional<PixelBox> wholePixelBox(const PixelTransform& transform, Rect area);

class DirectPixels {
public:
    /// None when the drawing must go through Cairo (see the top).
    static std::optional<DirectPixels> of(cairo_t* context);
    /// Lets Cairo know the pixels were written (call once done, before Cairo draws again).
    void finish();

    const PixelTransform& transform() const { return mTransform; }
    /// The drawable pixels, as boxes that do not overlap.
    const std::vector<PixelBox>& clip() const { return mClip; }
    /// Blends `colour` through an A8 coverage image of `placed`'s size whose first pixel lies on
    /// `placed`'s corner; rows of the image lie `stride` bytes apart.
    void blendMask(const unsigned char* mask, int stride, const PixelBox& placed, PremultipliedColour colour);
    /// Blends `colour` wholly over the columns [left, right) of `row`.
    void blendSpan(int row, int left, int right, PremultipliedColour colour);
    /// Blends `colour` wholly over the pixels of `box`.
    void blendBox(const PixelBox& box, PremultipliedColour colour);
    /// Sets the columns [left, right) of `row` to `pixel` (premultiplied ARGB32), whatever they held.
    void setSpan(int row, int left, int right, uint32_t pixel);
    /// Sets the pixels of `row` from column `left` on to `values`, whatever they held.
    void setPixels(int row, int left, std::span<const uint32_t> values);
    /// Sets the pixels of `placed` to those of an ARGB32 image of its size whose rows lie
    /// `stride` bytes apart, whatever they held: an opaque image copied, row by row.
    void copyImage(const unsigned char* image, int stride, const PixelBox& placed);

private:
    DirectPixels() = default;
    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(mData + size_t(y) * size_t(mStride)); }

    cairo_surface_t* mTarget = nullptr;
    unsigned char* mData = nullptr;
    int mStride = 0;
    PixelTransform mTransform;
    std::vector<PixelBox> mClip;
};

} // namespace mirel::ui
