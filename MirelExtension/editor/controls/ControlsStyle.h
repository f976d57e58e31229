// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Colours and text styles of the knobs and the controls strip, taken from the editor palette.

#include "ui/Graphics.h"
#include "plugin/MirelCurveConstants.h"

namespace mirel::controls {

inline constexpr ui::Colour white(double opacity) { return MirelCurveConstants::white(opacity); }

inline constexpr ui::Colour accentCyan = MirelCurveConstants::accentCyan;
inline constexpr ui::Colour panel = MirelCurveConstants::panel;
inline constexpr ui::Colour background = MirelCurveConstants::background;
inline constexpr ui::Colour accentPink = MirelCurveConstants::accentPink;
inline constexpr ui::Colour divider = MirelCurveConstants::divider;
inline constexpr ui::Colour textPrimary = MirelCurveConstants::textPrimary;
inline constexpr ui::Colour textSecondary = MirelCurveConstants::textSecondary;
inline constexpr ui::Colour textTertiary = MirelCurveConstants::textTertiary;

/// A knob's label under its dial.
inline const ui::Font knobLabelFont{.size = 9.0, .weight = ui::FontWeight::semibold, .tracking = 1.0, .uppercase = true};
/// The value shown in the dial while it is dragged.
inline const ui::Font knobValueFont{.size = 9.0, .weight = ui::FontWeight::medium, .monospaced = true};
/// A section title of the strip.
inline const ui::Font sectionTitleFont{.size = 8.0, .weight = ui::FontWeight::bold, .tracking = 2.0};
/// The text of the tempo-sync toggle.
inline const ui::Font syncToggleFont{.size = 9.0, .weight = ui::FontWeight::bold, .tracking = 1.0};

} // namespace mirel::controls
