// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Where a stroke would paint, found without painting it: for a view that asks for only the
// part of it that an animation reaches to be drawn again.

#include "ui/Graphics.h"

#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace mirel::ui {

class PathMeasure {
public:
    PathMeasure();
    ~PathMeasure();
    PathMeasure(const PathMeasure&) = delete;
    PathMeasure& operator=(const PathMeasure&) = delete;

    /// The smallest rectangle holding every point that stroking `path` with `style` covers
    /// (caps and mitred corners included, anti-aliasing not), in the path's coordinates; none for
    /// a path that paints nothing.
    std::optional<Rect> strokeBounds(const Path& path, const StrokeStyle& style) const;

private:
    cairo_surface_t* mSurface;
    cairo_t* mContext;
};

} // namespace mirel::ui
