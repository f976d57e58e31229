// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "kernel/CurveData.h"

#include <cmath>

namespace mirel {

float evaluateCurve(std::span<const CurvePoint> p, float f) noexcept {
    const int n = static_cast<int>(p.size());
    if (p[0].freq >= f) return p[0].delay;
    if (p[n - 1].freq <= f) return p[n - 1].delay;

    int i = 0;
    for (int s = 0; s <= n - 2; ++s) {
        if (p[s].freq <= f && f <= p[s + 1].freq) {
            i = s;
            break;
        }
    }

    const float logF0 = std::log10(p[i].freq);
    float t = (std::log10(f) - logF0) / (std::log10(p[i + 1].freq) - logF0);
    t = (t <= 1.0f) ? t : 1.0f; // a NaN becomes 1
    t = (t >= 0.0f) ? t : 0.0f;

    const float d0 = p[i].delay;
    const float d1 = p[i + 1].delay;
    const float dPrev = (i == 0) ? p[0].delay : p[i - 1].delay;
    const float dNext = (i + 2 > n - 1) ? p[n - 1].delay : p[i + 2].delay;
    const float c1 = d0 + ((d1 - dPrev) * 0.3f) / 3.0f;
    const float c2 = d1 - ((dNext - d0) * 0.3f) / 3.0f;

    const float u = 1.0f - t;
    float v = u * u * u * d0 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * d1;
    v = (v <= kCurveDelayCeilingMs) ? v : kCurveDelayCeilingMs; // a NaN becomes 2000
    return (v >= 0.0f) ? v : 0.0f;
}

} // namespace mirel
