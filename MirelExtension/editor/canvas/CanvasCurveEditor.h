// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What the pointer does to the curve on the spectral canvas: a press picks or adds a point,
// a drag moves it between its neighbours, and a release in the bottom zone, an Alt-press, a
// double click or a right-click deletes it. The curve list belongs to the owner; every edit is reported through
// the change callback right after the list was written.

#include "editor/canvas/CanvasGeometry.h"
#include "plugin/CurveControlPoint.h"
#include "ui/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirel {

/// The text shown above the pointer while a point is dragged, e.g. "523 Hz | 400 ms" or
/// "1.2k Hz | 0 ms".
std::string pointTooltipText(float hertz, float milliseconds);

inline constexpr const char* kReleaseToDeleteText = "Release to delete";

class CanvasCurveEditor {
public:
    CanvasCurveEditor(std::vector<CurveControlPoint>& curve, std::function<void()> onCurveChanged);

    /// A change of the press-and-drag gesture at `location`; the first change of a drag (and
    /// any change while no point is active) picks, adds or, with Alt held, deletes a point.
    void dragChanged(ui::Point location, bool altHeld, const CanvasGeometry& geometry);
    /// The end of the drag: deletes the active point when released in the bottom zone.
    void dragEnded(ui::Point location, const CanvasGeometry& geometry);
    /// Deletes the point under `location`, if more than two points remain: a double click, or
    /// a right-click (as an Alt-press would; window managers that move windows with Alt-drag
    /// keep Alt-presses for themselves). Elsewhere it does nothing.
    void deletePointAt(ui::Point location, const CanvasGeometry& geometry);

    const std::optional<UUID>& activePointID() const { return mActivePointID; }
    const std::optional<std::string>& tooltipText() const { return mTooltipText; }
    ui::Point tooltipPosition() const { return mTooltipPosition; }
    bool deleteCandidate() const { return mDeleteCandidate; }

private:
    void pickOrAdd(ui::Point location, bool altHeld, const CanvasGeometry& geometry);
    void moveActivePoint(CurveControlPoint& active, ui::Point location, const CanvasGeometry& geometry);
    const CurveControlPoint* firstHit(ui::Point location, const CanvasGeometry& geometry) const;
    CurveControlPoint* findActive();
    bool canDelete() const { return mCurve.size() > 2; }
    void removeAll(UUID id);
    void deleteHit(const CurveControlPoint& hit);
    void sortCurve();
    void reportChange() const;

    std::vector<CurveControlPoint>& mCurve;
    std::function<void()> mOnCurveChanged;
    std::optional<UUID> mActivePointID;
    std::optional<std::string> mTooltipText;
    ui::Point mTooltipPosition;
    bool mDeleteCandidate = false;
};

} // namespace mirel
