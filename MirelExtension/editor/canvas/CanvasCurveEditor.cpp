// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/CanvasCurveEditor.h"

#include "plugin/SortedCurve.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace mirel {

namespace {
constexpr float kMinNeighbourGapHz = 1.0f;

std::string formatted(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string frequencyText(float hertz) {
    if (hertz >= 1000.0f) return formatted("%.1fk Hz", hertz / 1000.0f);
    return formatted("%.0f Hz", hertz);
}

/// Keeps a dragged point at least 1 Hz inside its neighbours in frequency order; when the
/// neighbours are closer than 2 Hz the upper bound wins.
float clampedBetweenNeighbours(float hertz, const std::vector<CurveControlPoint>& sorted, size_t index) {
    if (index > 0) hertz = std::max(hertz, sorted[index - 1].freq + kMinNeighbourGapHz);
    if (index + 1 < sorted.size()) hertz = std::min(hertz, sorted[index + 1].freq - kMinNeighbourGapHz);
    return hertz;
}
} // namespace

std::string pointTooltipText(float hertz, float milliseconds) {
    return frequencyText(hertz) + " | " + formatted("%.0f ms", milliseconds);
}

CanvasCurveEditor::CanvasCurveEditor(std::vector<CurveControlPoint>& curve, std::function<void()> onCurveChanged)
    : mCurve(curve), mOnCurveChanged(std::move(onCurveChanged)) {}

void CanvasCurveEditor::dragChanged(ui::Point location, bool altHeld, const CanvasGeometry& geometry) {
    if (!mActivePointID) pickOrAdd(location, altHeld, geometry);
    if (!mActivePointID) return;
    CurveControlPoint* active = findActive();
    if (active == nullptr) return; // replaced meanwhile (a preset loaded): the drag does nothing
    moveActivePoint(*active, location, geometry);
    reportChange();
}

void CanvasCurveEditor::dragEnded(ui::Point location, const CanvasGeometry& geometry) {
    if (mActivePointID && canDelete() && geometry.inDeleteZone(location)) {
        removeAll(*mActivePointID);
        reportChange();
    }
    mActivePointID.reset();
    mTooltipText.reset();
    mDeleteCandidate = false;
}

void CanvasCurveEditor::deletePointAt(ui::Point location, const CanvasGeometry& geometry) {
    if (!canDelete()) return;
    if (const CurveControlPoint* hit = firstHit(location, geometry)) deleteHit(*hit);
}

void CanvasCurveEditor::pickOrAdd(ui::Point location, bool altHeld, const CanvasGeometry& geometry) {
    if (const CurveControlPoint* hit = firstHit(location, geometry)) {
        if (altHeld && canDelete())
            deleteHit(*hit);
        else
            mActivePointID = hit->id;
        return;
    }
    if (altHeld) return;
    const CurveControlPoint added =
        CurveControlPoint::make(geometry.frequencyAtX(location.x), geometry.delayAtY(location.y));
    mCurve.push_back(added);
    sortCurve();
    mActivePointID = added.id;
}

void CanvasCurveEditor::moveActivePoint(CurveControlPoint& active, ui::Point location,
                                        const CanvasGeometry& geometry) {
    const std::vector<CurveControlPoint> sorted = sortedByFrequency(mCurve);
    const auto index = static_cast<size_t>(std::distance(
        sorted.begin(), std::find_if(sorted.begin(), sorted.end(),
                                     [&](const CurveControlPoint& p) { return p.id == active.id; })));
    const float hertz = clampedBetweenNeighbours(geometry.frequencyAtX(location.x), sorted, index);
    const float milliseconds = geometry.delayAtY(location.y);
    // Written in place: the point cannot pass its neighbours, so the order still holds.
    active.freq = hertz;
    active.delay = milliseconds;

    mDeleteCandidate = geometry.inDeleteZone(location) && canDelete();
    mTooltipText = mDeleteCandidate ? std::string(kReleaseToDeleteText) : pointTooltipText(hertz, milliseconds);
    mTooltipPosition = location;
}

const CurveControlPoint* CanvasCurveEditor::firstHit(ui::Point location, const CanvasGeometry& geometry) const {
    const auto hit = std::find_if(mCurve.begin(), mCurve.end(),
                                  [&](const CurveControlPoint& p) { return geometry.hits(location, p); });
    return hit == mCurve.end() ? nullptr : &*hit;
}

CurveControlPoint* CanvasCurveEditor::findActive() {
    const auto found = std::find_if(mCurve.begin(), mCurve.end(),
                                    [&](const CurveControlPoint& p) { return p.id == *mActivePointID; });
    return found == mCurve.end() ? nullptr : &*found;
}

void CanvasCurveEditor::removeAll(UUID id) {
    std::erase_if(mCurve, [id](const CurveControlPoint& p) { return p.id == id; });
    sortCurve();
}

void CanvasCurveEditor::deleteHit(const CurveControlPoint& hit) {
    removeAll(hit.id);
    reportChange();
}

void CanvasCurveEditor::sortCurve() { sortByFrequency(mCurve); }

void CanvasCurveEditor::reportChange() const {
    if (mOnCurveChanged) mOnCurveChanged();
}

} // namespace mirel
