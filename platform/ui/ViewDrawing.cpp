// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/ViewDrawing.h"

#include "ui/Window.h"

#include <cmath>

namespace mirel::ui {

namespace {

// Views are not clipped to their frames, so that a tooltip or a glow may reach past them,
// unless they ask for it.
void drawView(View& view, Graphics& graphics) {
    graphics.save();
    graphics.translate(view.frame().x, view.frame().y);
    if (view.clipsToBounds()) graphics.clipRect(view.bounds());
    view.draw(graphics);
    for (const auto& child : view.children()) drawView(*child, graphics);
    graphics.restore();
}

/// True when the root's opaque drawing covers all that is about to be drawn (the clip), so the
/// old pixels need no clearing first.
bool coversWhole(const View& root, cairo_t* context, double scale) {
    if (!root.isOpaque()) return false;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    cairo_clip_extents(context, &left, &top, &right, &bottom);
    const Rect frame = root.frame();
    return frame.x * scale <= left && frame.y * scale <= top && (frame.x + frame.width) * scale >= right &&
           (frame.y + frame.height) * scale >= bottom;
}

/// A whole drawing of an image is clipped to the image, so that it is clipped to whole pixels
/// as a window's drawing of its damage is, and draws its pixels in the same way (see
/// DirectPixels.h).
void clipToImage(cairo_t* context) {
    cairo_surface_t* target = cairo_get_target(context);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_rectangle(context, 0.0, 0.0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    cairo_clip(context);
}

} // namespace

void drawViewTree(View& root, cairo_t* context, double scale, std::span<const Rect> pixels) {
    cairo_save(context);
    if (!pixels.empty()) {
        for (const Rect& each : pixels) cairo_rectangle(context, each.x, each.y, each.width, each.height);
        cairo_clip(context);
    } else {
        clipToImage(context);
    }
    if (!coversWhole(root, context, scale)) {
        cairo_save(context);
        cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(context);
        cairo_restore(context);
    }

    cairo_save(context);
    cairo_scale(context, scale, scale);
    Graphics graphics(context);
    drawView(root, graphics);
    cairo_restore(context);
    cairo_restore(context);
}

cairo_surface_t* renderToImage(View& root, Size size, double scale) {
    // A root already laid out at this size is drawn as it is, as a window draws it frame after
    // frame.
    const Rect frame{0.0, 0.0, size.width, size.height};
    if (!(root.frame() == frame)) root.setFrame(frame);
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    drawViewTree(root, context, scale);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    return surface;
}

} // namespace mirel::ui
