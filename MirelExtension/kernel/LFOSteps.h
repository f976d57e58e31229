// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace mirel {

/// Many of the LFO's per-sample steps at once, with the very result of taking them one by one.
///
/// Each step adds `step` to the phase and rounds to single precision. While the phase stays in
/// one binade [2^e, 2^(e+1)), every sum rounds to that binade's grid of 2^(e - 23) in the same
/// way: the phase, already on the grid, gains `step` rounded to the grid (unless `step` lies
/// exactly halfway between two grid points, where the rounding depends on the phase). So n such
/// steps add n times that rounded amount, exactly. The steps that leave the binade or wrap past
/// 2 pi are left to the caller, who takes them one by one.
///
/// Takes as many of the next `most` steps as stay below both the binade's top and 2 pi, moves
/// `phase` past them and returns their count: 0 when the next step is for the caller.
inline uint32_t takeLFOStepsWithinBinade(float& phase, float step, uint32_t most) noexcept {
    constexpr int kFloatFractionBits = 23;
    if (!(phase >= FLT_MIN && phase < kTwoPi) || !(step > 0.0f && step < kTwoPi)) return 0;
    int exponent = 0;
    std::frexp(phase, &exponent); // phase = m 2^exponent, 0.5 <= m < 1
    const double binadeTop = std::ldexp(1.0, exponent);
    const double grid = std::ldexp(1.0, exponent - 1 - kFloatFractionBits);
    const double units = double(step) / grid; // exact: a power of two apart
    const double whole = std::floor(units);
    if (units - whole == 0.5) return 0;
    const double rounded = (units - whole < 0.5 ? whole : whole + 1.0) * grid;
    // Every sum below is a multiple of the grid under the binade's top: exact in double and in
    // single precision.
    const double start = phase;
    const double limit = std::min(binadeTop, double(kTwoPi));
    uint32_t count = most;
    if (rounded > 0.0) {
        const double room = (limit - start) / rounded;
        count = room > double(most) ? most : static_cast<uint32_t>(room);
        while (count > 0 && start + double(count) * rounded >= limit) --count;
        while (count < most && start + double(count + 1) * rounded < limit) ++count;
    }
    phase = static_cast<float>(start + double(count) * rounded);
    return count;
}

} // namespace mirel
