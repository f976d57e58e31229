// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Text sizes for layout, which runs outside drawing and so has no drawing context at hand.
// Text metrics do not depend on the surface, so a scratch one serves.

#include "Graphics.h"

#include <string_view>

namespace mirel {

ui::Size measureTextOffscreen(std::string_view text, const ui::Font& font);

} // namespace mirel
