// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Colours and text styles of the knobs and the controls strip, taken from the editor palette.

#include "Graphics.h"
#include "MirelCurveConstants.h"
#include "PaletteColour.h"

namespace mirel::controls {

using mirel::uiColour;
inline ui::Colour white(double opacity) { return {1.0, 1.0, 1.0, opacity}; }

inline const ui::Colour accentCyan = uiColour(MirelCurveConstants::accentCyan);
inline const ui::Colour panel = uiColour(MirelCurveConstants::panel);
inline const ui::Colour background = uiColour(MirelCurveConstants::background);
inline const ui::Colour accentPink = uiColour(MirelCurveConstants::accentPink);
inline const ui::Colour divider = uiColour(MirelCurveConstants::divider);
inline const ui::Colour textPrimary = uiColour(MirelCurveConstants::textPrimary);
inline const ui::Colour textSecondary = uiColour(MirelCurveConstants::textSecondary);
inline const ui::Colour textTertiary = uiColour(MirelCurveConstants::textTertiary);

/// A knob's label under its dial.
inline const ui::Font knobLabelFont{.size = 9.0, .weight = ui::FontWeight::semibold, .tracking = 1.0, .uppercase = true};
/// The value shown in the dial while it is dragged.
inline const ui::Font knobValueFont{.size = 9.0, .weight = ui::FontWeight::medium, .monospaced = true};
/// A section title of the strip.
inline const ui::Font sectionTitleFont{.size = 8.0, .weight = ui::FontWeight::bold, .tracking = 2.0};
/// The text of the tempo-sync toggle.
inline const ui::Font syncToggleFont{.size = 9.0, .weight = ui::FontWeight::bold, .tracking = 1.0};

} // namespace mirel::controls
