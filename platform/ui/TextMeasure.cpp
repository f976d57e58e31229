// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "TextMeasure.h"

#include "TextEditBuffer.h"

#include <cairo.h>

#include <cmath>

namespace mirel::ui {

Size measureText(std::string_view text, const Font& font) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* context = cairo_create(surface);
    const Size size = Graphics(context).measureText(text, font);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return size;
}

size_t offsetNearestX(std::string_view text, double x, const Font& font) {
    size_t best = 0;
    double bestDistance = std::abs(x);
    TextEditBuffer walker{std::string(text)};
    walker.moveToStart(false);
    while (walker.caret() < text.size()) {
        walker.moveRight(false);
        const double distance = std::abs(x - measureText(text.substr(0, walker.caret()), font).width);
        if (distance < bestDistance) {
            best = walker.caret();
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace mirel::ui
