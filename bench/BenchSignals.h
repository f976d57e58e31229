// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirel::bench {

inline constexpr double kBenchSampleRate = 44100.0;

/// Uniform noise in [-0.5, 0.5) from a fixed-seed integer generator: every run measures the
/// same samples.
inline std::vector<float> noise(size_t count, uint32_t seed) {
    std::vector<float> x(count);
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(seed)) * (0.5f / 2147483648.0f);
    }
    return x;
}

} // namespace mirel::bench
