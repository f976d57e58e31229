// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The editor palette's colours in the drawing layer's form.

#include "Geometry.h"
#include "MirelCurveConstants.h"

namespace mirel {

/// A palette colour for drawing, its opacity multiplied by `opacity`.
inline ui::Colour uiColour(const Colour& colour, double opacity = 1.0) {
    return {colour.r, colour.g, colour.b, colour.a * opacity};
}

} // namespace mirel
