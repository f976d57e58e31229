// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/Animation.h"

#include <cmath>

namespace mirel::ui {

namespace {

constexpr double kEaseInOutControl1 = 0.42;
constexpr double kEaseInOutControl2 = 0.58;
constexpr int kBisectionSteps = 40;

/// One coordinate of the cubic Bezier from 0 to 1 with inner control values a and b.
double bezier(double a, double b, double s) {
    const double r = 1.0 - s;
    return 3.0 * r * r * s * a + 3.0 * r * s * s * b + s * s * s;
}

/// y at x on the curve with control points (a, 0) and (b, 1); x grows with s, so bisection finds s.
double cubicEase(double a, double b, double x) {
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < kBisectionSteps; ++step) {
        const double middle = (low + high) / 2.0;
        (bezier(a, b, middle) < x ? low : high) = middle;
    }
    return bezier(0.0, 1.0, (low + high) / 2.0);
}

} // namespace

double eased(Easing easing, double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (easing) {
    case Easing::easeInOut: return cubicEase(kEaseInOutControl1, kEaseInOutControl2, t);
    case Easing::linear: break;
    }
    return t;
}

} // namespace mirel::ui
