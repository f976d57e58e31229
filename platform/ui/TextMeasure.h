// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/Graphics.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::ui {

/// The horizontal ellipsis that ends a text cut short to fit.
inline constexpr std::string_view kEllipsis = "\u2026";

/// The size `text` takes in `font`, measured without a window, for layout.
Size measureText(std::string_view text, const Font& font);

/// The character boundary of one line of `text` (a byte offset) whose position is nearest to
/// `x`, with the text drawn from 0.
size_t offsetNearestX(std::string_view text, double x, const Font& font);

/// The length in bytes of the longest start of `text` that ends on a character boundary and
/// takes at most `maxWidth`.
size_t fittingPrefixLength(std::string_view text, double maxWidth, const Font& font);

/// `text` whole when it fits in `maxWidth`; otherwise the longest start of it that fits with an
/// ellipsis after it (spaces before the ellipsis dropped), or the ellipsis alone.
std::string ellipsized(std::string_view text, double maxWidth, const Font& font);

/// `text` broken into lines of at most `maxWidth`: after the line's last space where it has one,
/// otherwise between characters; a character wider than a line gets a line of its own.
std::vector<std::string> wrappedLines(std::string_view text, double maxWidth, const Font& font);

} // namespace mirel::ui
