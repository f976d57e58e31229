// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: replays a Path and a stroke style onto a Cairo context.

#include "ui/Graphics.h"

#include <cairo.h>

namespace mirel::ui {

void appendToCairo(cairo_t* context, const Path& path);
void applyStrokeStyle(cairo_t* context, const StrokeStyle& style);

} // namespace mirel::ui
