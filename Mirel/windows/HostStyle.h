// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The host window's look: a dark appearance (primary text in white on a near-black window),
// the platform's default font, and the sizes of its parts in points.

#include "ui/Geometry.h"
#include "ui/Graphics.h"

namespace mirel::host::style {

inline const ui::Colour kWindowBackground = ui::rgb255(30, 30, 32);
inline const ui::Colour kPrimaryText{1.0, 1.0, 1.0};
inline const ui::Colour kSecondaryText{0.62, 0.62, 0.65};
inline const ui::Colour kBadgeText{0.0, 0.0, 0.0};
inline const ui::Colour kPassedFill = ui::rgb255(52, 199, 89);
inline const ui::Colour kFailedFill = ui::rgb255(255, 59, 48);
inline const ui::Colour kGrey{0.5, 0.5, 0.5};
inline const ui::Colour kButtonFill = ui::rgb255(10, 132, 255);
inline const ui::Colour kTrack{1.0, 1.0, 1.0, 0.18};
inline const ui::Colour kSheetBackground = ui::rgb255(44, 44, 46);
inline const ui::Colour kSheetDimmer{0.0, 0.0, 0.0, 0.45};
inline constexpr double kTextSelectionOpacity = 0.45;
inline const ui::Colour kTextSelection = kButtonFill.withAlpha(kTextSelectionOpacity);

inline constexpr double kWindowWidth = 960.0;
inline constexpr double kWindowHeight = 740.0;
inline constexpr double kEditorWidth = 900.0;
inline constexpr double kEditorHeight = 600.0;
inline constexpr double kMessageMinimumWidth = 400.0;
inline constexpr double kMessageMinimumHeight = 200.0;
inline constexpr double kSpacing = 6.0;        ///< the default spacing of rows and columns
inline constexpr double kBadgePadding = 4.0;
inline constexpr double kBadgeCornerRadius = 10.0;
inline constexpr double kValidationTextCornerRadius = 8.0;
inline constexpr double kValidationTextFill = 0.10; ///< grey's opacity behind the validation text
inline constexpr double kCloseFill = 0.20;          ///< grey's opacity behind "Close"
inline constexpr double kSheetColumnSpacing = 10.0;
inline constexpr double kSheetPadding = 16.0;
inline constexpr double kSheetWidth = 760.0;
inline constexpr double kSheetHeight = 600.0;
inline constexpr double kCrashedRowSpacing = 2.0;
inline constexpr double kButtonPadding = 4.0; ///< above and below the button's label
inline constexpr double kButtonMinimumWidth = 64.0;
inline constexpr double kButtonCornerRadius = 6.0;
inline constexpr double kUnavailableOpacity = 0.35; ///< of a control that cannot be used now

inline ui::Font bodyFont() { return {13.0, ui::FontWeight::regular}; }
inline ui::Font titleFont() { return {bodyFont().size, ui::FontWeight::bold}; }
inline ui::Font validationFont() { return {12.0, ui::FontWeight::regular, true}; }

} // namespace mirel::host::style
