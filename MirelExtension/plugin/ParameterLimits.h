// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/ParameterTable.h"

#include <array>
#include <cstdint>
#include <optional>

namespace mirel {

/// The range of every parameter, by address, for values that come from outside: host ports,
/// render events, automation. Hosts may write any float (NaN, infinities, 1000 % ...) and the
/// kernel takes its values as they are, so such values are made safe here, where they enter.
/// The ranges are those of `kParameterTable`, laid out by address at compile time; `limit` is
/// real-time safe.
class ParameterLimits {
public:
    constexpr ParameterLimits() noexcept {
        for (const ParameterEntry& entry : kParameterTable) {
            mRanges[static_cast<size_t>(addressNumber(entry.address))] = {entry.minValue, entry.maxValue};
        }
    }

    /// `value` limited to the parameter's range; nothing for a value that is not finite or an
    /// address without a parameter, so the parameter keeps its last good value.
    std::optional<float> limit(uint64_t address, float value) const noexcept;

private:
    struct Range {
        float minValue = 0.0f;
        float maxValue = 0.0f;
    };
    std::array<Range, kParameterCount> mRanges{};
};

} // namespace mirel
