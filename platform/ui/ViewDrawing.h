// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: the one drawing path of a view tree, shared by windows and offscreen images.

#include "ui/View.h"

#include <cairo.h>

#include <span>

namespace mirel::ui {

/// Clears `context`'s target to transparent and draws `root` and its children, back to front,
/// at `scale` pixels per point; only within the rectangles `pixels` (device pixels) when there
/// are any.
void drawViewTree(View& root, cairo_t* context, double scale, std::span<const Rect> pixels = {});

} // namespace mirel::ui
