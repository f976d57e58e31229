// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cmath>
#include <optional>

namespace mirel {

/// `value` as the 32-bit float that holds it; nothing when that float is not finite: a NaN, an
/// infinity, or a number beyond the float range (1e39), which would reach the kernel as an
/// infinity and could not be saved again. Numbers read from outside pass through here.
inline std::optional<float> finiteFloat(double value) {
    const auto narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed)) return std::nullopt;
    return narrowed;
}

} // namespace mirel
