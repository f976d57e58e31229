// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/PixelMask.h"

#include "ui/CairoPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace mirel::ui {

namespace {
/// Pixel coordinates are kept within this, far beyond any surface drawn on, so that an unbounded
/// clip still converts to whole numbers.
constexpr double kFarthestPixel = 1 << 24;

int wholePixel(double coordinate, double (*round)(double)) {
    return int(std::clamp(round(coordinate), -kFarthestPixel, kFarthestPixel));
}

/// The target's device scale and offset: device pixel = unit * scale + offset, per axis.
PixelTransform targetTransform(cairo_t* context) {
    PixelTransform transform;
    cairo_surface_t* target = cairo_get_group_target(context);
    cairo_surface_get_device_scale(target, &transform.scale.x, &transform.scale.y);
    cairo_surface_get_device_offset(target, &transform.offset.x, &transform.offset.y);
    return transform;
}
} // namespace

PixelTransform PixelTransform::of(cairo_t* context) {
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    const PixelTransform device = targetTransform(context);
    return {{matrix.xx * device.scale.x, matrix.yy * device.scale.y},
            {matrix.x0 * device.scale.x + device.offset.x, matrix.y0 * device.scale.y + device.offset.y}};
}

double PixelTransform::lengthScale() const { return std::sqrt(std::abs(scale.x * scale.y)); }

// Cairo flattens the curves; the points come back in the drawing's coordinates.
void flattenToPixels(cairo_t* context, const Path& path, const PixelTransform& transform,
                     std::vector<PixelSegment>& segments) {
    appendToCairo(context, path);
    cairo_path_t* flat = cairo_copy_path_flat(context);
    cairo_new_path(context);
    segments.clear();
    Point start, current;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& header = flat->data[i];
        const Point point = header.header.type == CAIRO_PATH_CLOSE_PATH
                                ? start
                                : transform.apply({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
        switch (header.header.type) {
        case CAIRO_PATH_MOVE_TO: start = point; break;
        case CAIRO_PATH_LINE_TO:
        case CAIRO_PATH_CLOSE_PATH: segments.push_back({current, point}); break;
        case CAIRO_PATH_CURVE_TO: break; // a flat path has none
        }
        current = point;
    }
    cairo_path_destroy(flat);
}

PixelBox PixelBox::within(const PixelBox& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

PixelBox clipPixels(cairo_t* context, const PixelTransform& transform) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    cairo_clip_extents(context, &left, &top, &right, &bottom);
    const Point start = transform.apply({left, top}), end = transform.apply({right, bottom});
    return {wholePixel(std::min(start.x, end.x), std::floor), wholePixel(std::min(start.y, end.y), std::floor),
            wholePixel(std::max(start.x, end.x), std::ceil), wholePixel(std::max(start.y, end.y), std::ceil)};
}

PixelMask::~PixelMask() {
    if (mImage) cairo_surface_destroy(mImage);
}

unsigned char* PixelMask::prepare(const PixelBox& box) {
    const bool roomy = mImage && cairo_image_surface_get_width(mImage) >= box.width() &&
                       cairo_image_surface_get_height(mImage) >= box.height();
    if (!roomy) {
        int width = box.width(), height = box.height();
        if (mImage) {
            width = std::max(width, cairo_image_surface_get_width(mImage));
            height = std::max(height, cairo_image_surface_get_height(mImage));
            cairo_surface_destroy(mImage);
        }
        mImage = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height); // cleared
    }
    cairo_surface_flush(mImage);
    return cairo_image_surface_get_data(mImage);
}

int PixelMask::stride() const { return cairo_image_surface_get_stride(mImage); }

void PixelMask::written() { cairo_surface_mark_dirty(mImage); }

// With the identity transform a unit is one device pixel divided by the target's device scale,
// which the mask is given too.
void PixelMask::composite(cairo_t* context, const PixelBox& box) {
    const PixelTransform device = targetTransform(context);
    cairo_surface_set_device_scale(mImage, device.scale.x, device.scale.y);
    const Point corner = device.inverse({double(box.left), double(box.top)});
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_rectangle(context, corner.x, corner.y, box.width() / device.scale.x, box.height() / device.scale.y);
    cairo_clip(context);
    cairo_mask_surface(context, mImage, corner.x, corner.y);
    cairo_restore(context);
}

} // namespace mirel::ui
