// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: the one drawing path of a view tree, shared by windows and offscreen images.

#include "View.h"

#include <cairo.h>

namespace mirel::ui {

/// Clears `context`'s target to transparent and draws `root` and its children, back to front,
/// at `scale` pixels per point; only within `pixels` (device pixels) when it is given.
void drawViewTree(View& root, cairo_t* context, double scale, const Rect* pixels = nullptr);

} // namespace mirel::ui
