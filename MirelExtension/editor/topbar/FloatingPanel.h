// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The frame the preset browser and the save dialog share: a translucent panel with rounded
// corners, a thin outline and a soft shadow.

#include "ui/Graphics.h"

namespace mirel {

inline constexpr double kFloatingPanelCornerRadius = 8.0;
inline constexpr double kFloatingPanelShadowBlur = 20.0;
inline constexpr double kFloatingPanelShadowOpacity = 0.5;

/// Draws the panel's shadow, body and outline filling `area`.
void drawFloatingPanel(ui::Graphics& graphics, ui::Rect area);

} // namespace mirel
