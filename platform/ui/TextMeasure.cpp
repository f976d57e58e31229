// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "TextMeasure.h"

#include <cairo.h>

namespace mirel::ui {

Size measureText(std::string_view text, const Font& font) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* context = cairo_create(surface);
    const Size size = Graphics(context).measureText(text, font);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return size;
}

} // namespace mirel::ui
