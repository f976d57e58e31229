// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The editor's undo and redo of curve edits. A step is one finished edit of the user's (a
// drag, an added or deleted point, a preset load): the curve before it is kept, so undo can go
// back to it and redo forward again. A curve that comes from outside (the effect's, after a host
// preset or a restored state) is no step: it becomes the curve the next step starts from, and
// when it differs from what the editor had, nothing is left to redo. Curves are compared by
// their points' values in frequency order, so fresh identifiers alone make no step, nor does a
// change too small to see. UI thread.

#include "plugin/CurveControlPoint.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace mirel {

class CurveEditHistory {
public:
    using Curve = std::vector<CurveControlPoint>;
    /// The oldest steps are forgotten beyond this many.
    static constexpr size_t maximumSteps = 100;

    /// The curve the editor holds when there is nothing to undo yet, or one from outside.
    void takeOutsideCurve(const Curve& curve);
    /// A finished edit left `curve`: a step when it differs from the last one, which clears
    /// what could be redone. True when it made a step.
    bool recordEdit(const Curve& curve);
    /// The curve before the last step, which then is the current one; none when there is none.
    std::optional<Curve> undo();
    /// The curve the last undone step led to, which then is the current one.
    std::optional<Curve> redo();

    bool canUndo() const { return !mUndo.empty(); }
    bool canRedo() const { return !mRedo.empty(); }

private:
    /// The current curve goes onto `to` and the last of `from` becomes the current one.
    std::optional<Curve> step(std::deque<Curve>& from, std::deque<Curve>& to);

    Curve mCurrent;
    std::deque<Curve> mUndo;
    std::deque<Curve> mRedo;
};

} // namespace mirel
