// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"
#include "kernel/ModeValue.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mirel {

/// Every mode, in the order of their raw values (the `mode` parameter's values).
inline constexpr std::array<SpectralMode, 3> kAllSpectralModes{
    SpectralMode::delay, SpectralMode::freeze, SpectralMode::scatter};

constexpr int32_t rawValue(SpectralMode mode) noexcept { return static_cast<int32_t>(mode); }

/// The mode with this raw value; none outside 0 to 2.
constexpr std::optional<SpectralMode> spectralModeFromRawValue(int32_t raw) noexcept {
    for (SpectralMode mode : kAllSpectralModes) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

/// The mode the effect runs for a value of the `mode` parameter; none for a value that selects
/// no mode (the effect then passes the spectrum through) or is not finite.
inline std::optional<SpectralMode> spectralModeOfParameterValue(float value) noexcept {
    if (!std::isfinite(value)) return std::nullopt;
    return spectralModeFromRawValue(roundedModeValue(value));
}

/// The name shown for the mode: "Delay", "Freeze", "Scatter".
constexpr std::string_view displayName(SpectralMode mode) noexcept {
    switch (mode) {
    case SpectralMode::delay: return "Delay";
    case SpectralMode::freeze: return "Freeze";
    case SpectralMode::scatter: return "Scatter";
    }
    return {};
}

} // namespace mirel
