// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/ParameterLimits.h"

#include <algorithm>
#include <cmath>

namespace mirel {

std::optional<float> ParameterLimits::limit(uint64_t address, float value) const noexcept {
    if (address >= mRanges.size() || !std::isfinite(value)) return std::nullopt;
    const Range& range = mRanges[address];
    return std::clamp(value, range.minValue, range.maxValue);
}

} // namespace mirel
