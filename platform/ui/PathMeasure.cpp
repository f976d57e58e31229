// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/PathMeasure.h"

#include "ui/CairoPath.h"

#include <cairo.h>

namespace mirel::ui {

// The extents do not depend on the target, so the smallest image serves.
PathMeasure::PathMeasure()
    : mSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), mContext(cairo_create(mSurface)) {}

PathMeasure::~PathMeasure() {
    cairo_destroy(mContext);
    cairo_surface_destroy(mSurface);
}

std::optional<Rect> PathMeasure::strokeBounds(const Path& path, const StrokeStyle& style) const {
    appendToCairo(mContext, path);
    applyStrokeStyle(mContext, style);
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    cairo_stroke_extents(mContext, &left, &top, &right, &bottom);
    cairo_new_path(mContext);
    if (!(right > left) || !(bottom > top)) return std::nullopt;
    return Rect{left, top, right - left, bottom - top};
}

} // namespace mirel::ui
