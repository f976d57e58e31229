// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "Graphics.h"

#include <string_view>

namespace mirel::ui {

/// The size `text` takes in `font`, measured without a window, for layout.
Size measureText(std::string_view text, const Font& font);

} // namespace mirel::ui
