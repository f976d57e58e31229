// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "Graphics.h"

#include <cstddef>
#include <string_view>

namespace mirel::ui {

/// The size `text` takes in `font`, measured without a window, for layout.
Size measureText(std::string_view text, const Font& font);

/// The character boundary of one line of `text` (a byte offset) whose position is nearest to
/// `x`, with the text drawn from 0.
size_t offsetNearestX(std::string_view text, double x, const Font& font);

} // namespace mirel::ui
