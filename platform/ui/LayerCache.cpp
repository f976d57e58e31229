// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/LayerCache.h"

#include "ui/CairoPath.h"
#include "ui/DirectPixels.h"

#include <cairo.h>

#include <cmath>
#include <optional>

namespace mirel::ui {

namespace {
/// Pixels per point of the context's current drawing (our drawing is never rotated).
double pixelScale(cairo_t* context) {
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    return std::abs(matrix.xx);
}
/// `area` widened to whole device pixels: an image placed between pixels would be resampled
/// and blur, one placed on them is copied exactly (the drawing inside keeps its own position).
Rect onWholePixels(cairo_t* context, Rect area) {
    double left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
    cairo_user_to_device(context, &left, &top);
    cairo_user_to_device(context, &right, &bottom);
    left = std::floor(left);
    top = std::floor(top);
    right = std::ceil(right);
    bottom = std::ceil(bottom);
    cairo_device_to_user(context, &left, &top);
    cairo_device_to_user(context, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

} // namespace

LayerCache::~LayerCache() { invalidate(); }

void LayerCache::invalidate() {
    if (mImage) cairo_surface_destroy(mImage);
    mImage = nullptr;
}

bool LayerCache::isCurrent(Size size, double scale, uint64_t key) const {
    return mImage && size.width == mSize.width && size.height == mSize.height && scale == mScale && key == mKey;
}

void LayerCache::update(cairo_t* context, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw,
                        bool opaque) {
    const double scale = pixelScale(context);
    const Size size{area.width, area.height};
    if (isCurrent(size, scale, key)) return;
    // Only a new size or scale needs a new image; otherwise the old one is cleared and reused
    // (a fresh image costs the memory system far more than clearing it). An opaque drawing
    // covers all of the old content, so its image needs no clearing.
    const bool sameImage = mImage && size == mSize && scale == mScale;
    if (!sameImage) {
        invalidate();
        mImage = cairo_surface_create_similar_image(cairo_get_target(context), CAIRO_FORMAT_ARGB32,
                                                    int(std::ceil(size.width * scale)),
                                                    int(std::ceil(size.height * scale)));
        cairo_surface_set_device_scale(mImage, scale, scale);
    }
    cairo_t* layer = cairo_create(mImage);
    if (sameImage && !opaque) {
        cairo_set_operator(layer, CAIRO_OPERATOR_CLEAR);
        cairo_paint(layer);
        cairo_set_operator(layer, CAIRO_OPERATOR_OVER);
    }
    // Clipped to the image, whole pixels, so that drawing may write its pixels directly (see
    // DirectPixels.h).
    cairo_rectangle(layer, 0.0, 0.0, cairo_image_surface_get_width(mImage) / scale,
                    cairo_image_surface_get_height(mImage) / scale);
    cairo_clip(layer);
    cairo_translate(layer, -area.x, -area.y);
    Graphics layerGraphics(layer);
    draw(layerGraphics);
    cairo_destroy(layer);
    cairo_surface_flush(mImage);
    mSize = size;
    mScale = scale;
    mKey = key;
}

bool LayerCache::isDrawable(cairo_t* context, Rect area) {
    return area.width > 0.0 && area.height > 0.0 && pixelScale(context) > 0.0;
}

Rect LayerCache::prepareSource(cairo_t* context, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw,
                               bool opaque) {
    area = onWholePixels(context, area);
    update(context, area, key, draw, opaque);
    cairo_set_source_surface(context, mImage, area.x, area.y);
    return area;
}

// Where the target's pixels can be written and the image lies on them as it is (no scale of
// its own), the rows are copied as they are: Cairo's copy of the same pixels through a clip of
// several rectangles costs several times as much.
bool LayerCache::copyOpaque(cairo_t* context, Rect area) {
    std::optional<DirectPixels> pixels = DirectPixels::of(context);
    if (!pixels) return false;
    const PixelTransform& transform = pixels->transform();
    if (transform.scale.x != mScale || transform.scale.y != mScale) return false;
    const Point corner = transform.apply(area.origin());
    if (!onWholePixel(corner.x) || !onWholePixel(corner.y)) return false;
    const auto left = int(std::lround(corner.x)), top = int(std::lround(corner.y));
    const PixelBox placed{left, top, left + cairo_image_surface_get_width(mImage),
                          top + cairo_image_surface_get_height(mImage)};
    pixels->copyImage(cairo_image_surface_get_data(mImage), cairo_image_surface_get_stride(mImage), placed);
    pixels->finish();
    return true;
}

void LayerCache::paintWith(Graphics& graphics, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw,
                           bool opaque) {
    cairo_t* context = graphics.native();
    if (!isDrawable(context, area)) return;
    if (opaque) {
        const Rect placed = onWholePixels(context, area);
        update(context, placed, key, draw, true);
        if (copyOpaque(context, placed)) return;
    }
    cairo_save(context);
    if (opaque) cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    area = prepareSource(context, area, key, draw, opaque);
    cairo_rectangle(context, area.x, area.y, area.width, area.height);
    cairo_fill(context);
    cairo_restore(context);
}

void LayerCache::fill(Graphics& graphics, const Path& path, Rect area, uint64_t key,
                      const std::function<void(Graphics&)>& draw) {
    cairo_t* context = graphics.native();
    if (!isDrawable(context, area)) return;
    cairo_save(context);
    prepareSource(context, area, key, draw, false);
    appendToCairo(context, path);
    cairo_fill(context);
    cairo_restore(context);
}

void LayerCache::paint(Graphics& graphics, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw) {
    paintWith(graphics, area, key, draw, false);
}

void LayerCache::paintOpaque(Graphics& graphics, Rect area, uint64_t key, const std::function<void(Graphics&)>& draw) {
    paintWith(graphics, area, key, draw, true);
}

} // namespace mirel::ui
