// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/HostileValues.h"

#include "mirel-validate/SignalChecks.h"

#include <cmath>
#include <limits>

namespace mirel::validate {

namespace {
constexpr float kHuge = 1e30f;
/// A port without a range is taken as -1 to 1 for random values.
constexpr float kUnrangedLimit = 1.0f;
} // namespace

std::vector<HostileValue> hostileValues(const lv2host::PortInfo& port) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    std::vector<HostileValue> values{{"nan", std::numeric_limits<float>::quiet_NaN()},
                                     {"inf", kInfinity},
                                     {"-inf", -kInfinity},
                                     {"1e+30", kHuge},
                                     {"-1e+30", -kHuge}};
    if (std::isfinite(port.minimum) && std::isfinite(port.maximum)) {
        const float span = std::max(port.maximum - port.minimum, 1.0f);
        values.push_back({numberText(port.maximum + span), port.maximum + span});
        values.push_back({numberText(port.minimum - span), port.minimum - span});
    }
    return values;
}

float soundValue(const lv2host::PortInfo& port, float written, float lastGood) {
    return std::isfinite(written) ? port.limited(written) : lastGood;
}

float randomValue(const lv2host::PortInfo& port, std::mt19937& random) {
    const float low = std::isfinite(port.minimum) ? port.minimum : -kUnrangedLimit;
    const float high = std::isfinite(port.maximum) ? port.maximum : kUnrangedLimit;
    const float value = std::uniform_real_distribution<float>(low, std::max(low, high))(random);
    return port.integer || port.toggled || port.enumeration ? port.limited(std::round(value)) : value;
}

} // namespace mirel::validate
