// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The scale windows are drawn at, in device pixels per point: what the user or a host asks
// for, else what the desktop says (the X server's Xft.dpi resource, then GDK_SCALE), else 1.

#include <optional>
#include <string_view>

typedef struct _XDisplay Display;

namespace mirel::ui {

class EventLoop;

constexpr double kSmallestDisplayScale = 1.0;
constexpr double kLargestDisplayScale = 4.0;
/// The resolution Xft.dpi names for one pixel per point.
constexpr double kDotsPerInchAtScaleOne = 96.0;

/// Where a scale may come from, first to last; a source left out (null) or that does not
/// hold a positive number is passed over.
struct DisplayScaleSources {
    std::optional<double> requested;   ///< a command line's or a host's
    const char* resources = nullptr;   ///< the X server's resource database, as text
    const char* gdkScale = nullptr;    ///< the GDK_SCALE environment variable
};

/// The first source's scale, limited to kSmallestDisplayScale..kLargestDisplayScale; 1 when
/// none has one.
double chooseDisplayScale(const DisplayScaleSources& sources);

/// The scale for windows on `display` (which may be null): `requested`, else Xft.dpi, else
/// GDK_SCALE, else 1.
double displayScale(std::optional<double> requested, Display* display);
double displayScale(std::optional<double> requested, EventLoop& loop);

/// The scale a command-line option spells: a number from kSmallestDisplayScale to
/// kLargestDisplayScale (fractions allowed); nothing for anything else.
std::optional<double> displayScaleFromText(std::string_view text);

} // namespace mirel::ui
