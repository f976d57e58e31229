// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The one colour type of the system: the editor palette of the plug-in and everything the
// drawing layer paints.

namespace mirel {

/// A colour in gamma-encoded sRGB, every component from 0 to 1.
struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;
    /// The same colour with opacity `alpha`.
    constexpr Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    /// The same colour with its opacity multiplied by `factor`.
    constexpr Colour withOpacity(double factor) const { return {r, g, b, a * factor}; }
    friend bool operator==(const Colour&, const Colour&) = default;
};

/// From components on the 0-255 scale.
constexpr Colour rgb255(double red, double green, double blue, double opacity = 1.0) {
    constexpr double kChannelMax = 255.0;
    return {red / kChannelMax, green / kChannelMax, blue / kChannelMax, opacity};
}

} // namespace mirel
