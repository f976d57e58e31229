// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace mirel {

/// The mode number a `mode` parameter value selects: `value + 0.5` truncated toward zero,
/// out-of-range values saturated. The kernel runs that mode and the editor shows the same one.
/// `value` must be finite.
inline int32_t roundedModeValue(float value) noexcept {
    const double rounded = std::trunc(static_cast<double>(value + 0.5f));
    return static_cast<int32_t>(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
}

} // namespace mirel
