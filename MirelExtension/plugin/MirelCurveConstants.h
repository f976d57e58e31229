// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "colour/Colour.h"
#include "plugin/CurveControlPoint.h"

#include <vector>

namespace mirel {

/// The curve's axes, its default points and the editor's colours, shared by the curve editor
/// and the preset code.
namespace MirelCurveConstants {

inline constexpr float minFrequency = 20.0f;
inline constexpr float maxFrequency = 20000.0f;
inline constexpr float maxDelay = 2000.0f;
/// log10(20), rounded to the nearest float.
inline constexpr float logMinFrequency = 1.30102999566398119521f;
/// The frequency axis spans three decades, 20 Hz to 20 kHz.
inline constexpr float logFrequencyRange = 3.0f;

/// Horizontal position of a frequency on the log axis: 0 at 20 Hz, 1 at 20 kHz; frequencies
/// outside the axis are clamped to it.
float frequencyToPosition(float hertz);
/// The frequency at a horizontal position, clamped to 20 Hz to 20 kHz.
float positionToFrequency(float x);
/// Vertical position of a delay: 0 at no delay, 1 at 2000 ms (not clamped).
float delayToPosition(float milliseconds);
/// The delay at a vertical position, clamped to 0 to 2000 ms.
float positionToDelay(float y);

/// The five points of a new curve. Their identifiers are made on first use and stay the same
/// for the rest of the process.
const std::vector<CurveControlPoint>& defaultPoints();

constexpr Colour white(double opacity) { return {1.0, 1.0, 1.0, opacity}; }

inline constexpr Colour background = rgb255(16, 22, 38);
inline constexpr Colour surface = rgb255(24, 32, 56);
inline constexpr Colour accentCyan = rgb255(0, 220, 255);
inline constexpr Colour accentPink = rgb255(255, 55, 135);
inline constexpr Colour accentAmber = rgb255(255, 180, 20);
inline constexpr Colour panel = rgb255(26, 34, 58, 0.7);
inline constexpr Colour divider = white(0.12);
inline constexpr Colour textPrimary = white(0.95);
inline constexpr Colour textSecondary = white(0.65);
inline constexpr Colour textTertiary = white(0.45);

/// The opaque colour of the spectrum gradient at position p (callers clamp p to 0..1):
/// blue at 0, cyan at 0.3, violet at 0.6, pink at 1, linear in between.
Colour spectrumColor(float p);

} // namespace MirelCurveConstants
} // namespace mirel
