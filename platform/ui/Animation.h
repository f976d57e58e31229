// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A value that moves from where it is to a new target over a given time, along an easing
// curve: the toolkit's property animation. Time is passed in (any monotonic clock in seconds),
// so that drawing and tests read the same value at the same moment.

#include "ui/Geometry.h"

#include <algorithm>

namespace mirel::ui {

enum class Easing { linear, easeInOut };

/// Progress along the curve for `t` in 0..1. Ease-in-out is the cubic Bezier with control
/// points (0.42, 0) and (0.58, 1), the usual platform curve.
double eased(Easing easing, double t);

inline double interpolate(double from, double to, double t) { return from + (to - from) * t; }
inline Rect interpolate(const Rect& from, const Rect& to, double t) {
    return {interpolate(from.x, to.x, t), interpolate(from.y, to.y, t), interpolate(from.width, to.width, t),
            interpolate(from.height, to.height, t)};
}

template <typename T>
class AnimatedValue {
public:
    explicit AnimatedValue(T initial = {}) : mFrom(initial), mTo(initial) {}

    /// Starts moving from the value shown at `now` to `target`, over `duration` seconds.
    void animateTo(T target, double now, double duration, Easing easing) {
        mFrom = value(now);
        mTo = target;
        mStart = now;
        mDuration = duration;
        mEasing = easing;
    }
    /// Jumps to `target` at once.
    void setImmediately(T target) {
        mFrom = mTo = target;
        mDuration = 0.0;
    }

    T value(double now) const {
        if (!isAnimating(now)) return mTo;
        return interpolate(mFrom, mTo, eased(mEasing, std::clamp((now - mStart) / mDuration, 0.0, 1.0)));
    }
    bool isAnimating(double now) const { return mDuration > 0.0 && now < mStart + mDuration; }
    const T& target() const { return mTo; }

private:
    T mFrom;
    T mTo;
    double mStart = 0.0;
    double mDuration = 0.0;
    Easing mEasing = Easing::linear;
};

} // namespace mirel::ui
