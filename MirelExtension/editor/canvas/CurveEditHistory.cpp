// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/CurveEditHistory.h"

#include "plugin/SortedCurve.h"

#include <algorithm>
#include <cmath>

namespace mirel {

namespace {

// A click on a point moves it to the pointer, which maps back to the point's own values only
// to within rounding: differences this small are no visible change, so they make no step.
constexpr float kSameFrequencyRatio = 1.0e-5f;
constexpr float kSameDelayMilliseconds = 0.01f;

bool samePoint(const CurvePoint& a, const CurvePoint& b) {
    return std::abs(a.freq - b.freq) <= kSameFrequencyRatio * std::max(a.freq, b.freq) &&
           std::abs(a.delay - b.delay) <= kSameDelayMilliseconds;
}

bool sameValues(const CurveEditHistory::Curve& a, const CurveEditHistory::Curve& b) {
    return a.size() == b.size() && std::ranges::equal(kernelCurve(a), kernelCurve(b), samePoint);
}

} // namespace

void CurveEditHistory::takeOutsideCurve(const Curve& curve) {
    if (!sameValues(curve, mCurrent)) mRedo.clear();
    mCurrent = curve;
}

bool CurveEditHistory::recordEdit(const Curve& curve) {
    if (sameValues(curve, mCurrent)) return false;
    mUndo.push_back(std::move(mCurrent));
    if (mUndo.size() > maximumSteps) mUndo.pop_front();
    mRedo.clear();
    mCurrent = curve;
    return true;
}

std::optional<CurveEditHistory::Curve> CurveEditHistory::undo() { return step(mUndo, mRedo); }

std::optional<CurveEditHistory::Curve> CurveEditHistory::redo() { return step(mRedo, mUndo); }

std::optional<CurveEditHistory::Curve> CurveEditHistory::step(std::deque<Curve>& from, std::deque<Curve>& to) {
    if (from.empty()) return std::nullopt;
    to.push_back(std::move(mCurrent));
    mCurrent = std::move(from.back());
    from.pop_back();
    return mCurrent;
}

} // namespace mirel
