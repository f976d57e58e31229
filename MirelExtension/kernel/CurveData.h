// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"

#include <array>
#include <cstdint>
#include <span>

namespace mirel {

/// One point of the delay curve: frequency in hertz, delay in milliseconds.
struct CurvePoint {
    float freq = 0.0f;
    float delay = 0.0f;
    friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

/// The kernel's fixed-size form of a curve: the first `count` points are meaningful, in
/// ascending frequency (the kernel neither sorts nor validates them).
struct CurveData {
    std::array<CurvePoint, kMaxCurvePoints> points{};
    int32_t count = 0;

    std::span<const CurvePoint> used() const noexcept {
        return {points.data(), static_cast<size_t>(count)};
    }
};

/// The curve installed when nothing was ever published: five points from 20 Hz to 20 kHz.
inline constexpr std::array<CurvePoint, 5> kDefaultCurve{{
    {20.0f, 200.0f}, {200.0f, 600.0f}, {1000.0f, 400.0f}, {5000.0f, 800.0f}, {20000.0f, 100.0f},
}};

/// Delay in milliseconds of a curve of at least two points at frequency `f`.
///
/// Outside the points' range the end delays are returned as they are. Between two points the
/// delay follows a cubic Bezier segment on a log10-frequency axis, whose inner control values
/// give each point a tangent of 0.1 times the difference of its neighbours' delays; the result
/// is limited to 0 to 2000 ms.
float evaluateCurve(std::span<const CurvePoint> p, float f) noexcept;

} // namespace mirel
