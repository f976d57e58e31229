// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/OffscreenWindow.h"

#include "ui/ViewDrawing.h"

#include <cairo.h>

#include <cmath>

namespace mirel::ui {

OffscreenWindow::OffscreenWindow(Size size, double scale)
    : mSize(size), mScale(scale),
      mBuffer(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(size.width * scale)),
                                         int(std::lround(size.height * scale)))) {}

OffscreenWindow::~OffscreenWindow() {
    if (mRoot) attachRootView(*mRoot, nullptr);
    cairo_surface_destroy(mBuffer);
}

void OffscreenWindow::setRootView(std::shared_ptr<View> root) {
    if (mRoot) attachRootView(*mRoot, nullptr);
    mRoot = std::move(root);
    attachRootView(*mRoot, this);
    mRoot->setFrame({0.0, 0.0, mSize.width, mSize.height});
    invalidate();
}

void OffscreenWindow::paint() {
    const std::vector<Rect> pixels = mDamage.pixels(mScale, cairo_image_surface_get_width(mBuffer),
                                                    cairo_image_surface_get_height(mBuffer));
    mDamage.clear();
    if (pixels.empty() || !mRoot) return;
    cairo_t* context = cairo_create(mBuffer);
    drawViewTree(*mRoot, context, mScale, pixels);
    cairo_destroy(context);
    cairo_surface_flush(mBuffer);
    ++mPaintedFrames;
}

} // namespace mirel::ui
