// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/ScanlineFill.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace mirel::ui {

namespace {
/// From a pixel's corner to its centre.
constexpr double kHalfPixel = 0.5;

/// The first pixel whose centre lies at or past `coordinate`.
int firstCentreFrom(double coordinate) { return int(std::ceil(coordinate - kHalfPixel)); }
} // namespace

bool ScanlineFill::fill(Graphics& graphics, const Path& path, const std::function<Colour(double y)>& rowColour) {
    cairo_t* context = graphics.native();
    std::optional<DirectPixels> pixels = DirectPixels::of(context);
    if (!pixels) return false;
    const PixelTransform& transform = pixels->transform();
    collectEdges(context, path, transform);
    int firstRow = 0, pastLastRow = 0;
    for (const PixelBox& box : pixels->clip()) {
        if (firstRow == pastLastRow) {
            firstRow = box.top;
            pastLastRow = box.bottom;
        }
        firstRow = std::min(firstRow, box.top);
        pastLastRow = std::max(pastLastRow, box.bottom);
    }
    if (!mEdges.empty()) {
        double top = mEdges.front().top, bottom = mEdges.front().bottom;
        for (const Edge& edge : mEdges) bottom = std::max(bottom, edge.bottom);
        firstRow = std::max(firstRow, firstCentreFrom(top));
        pastLastRow = std::min(pastLastRow, firstCentreFrom(bottom));
    }
    mActive.clear();
    size_t next = 0;
    for (int row = firstRow; row < pastLastRow && !mEdges.empty(); ++row) {
        const double centre = row + kHalfPixel;
        while (next < mEdges.size() && mEdges[next].top <= centre) mActive.push_back(next++);
        std::erase_if(mActive, [&](size_t edge) { return mEdges[edge].bottom <= centre; });
        const Colour colour = rowColour(transform.inverse({0.0, centre}).y);
        fillRow(*pixels, row, PremultipliedColour::of(colour));
    }
    pixels->finish();
    return true;
}

// Horizontal edges cross no row centre and are left out.
void ScanlineFill::collectEdges(cairo_t* context, const Path& path, const PixelTransform& transform) {
    flattenToPixels(context, path, transform, mSegments);
    mEdges.clear();
    for (const PixelSegment& segment : mSegments) {
        if (segment.from.y == segment.to.y) continue;
        const bool down = segment.to.y > segment.from.y;
        const Point& upper = down ? segment.from : segment.to;
        const Point& lower = down ? segment.to : segment.from;
        const double slope = (lower.x - upper.x) / (lower.y - upper.y);
        mEdges.push_back({upper.y, lower.y, upper.x, slope, down ? 1 : -1});
    }
    std::sort(mEdges.begin(), mEdges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
}

void ScanlineFill::fillRow(DirectPixels& pixels, int row, PremultipliedColour colour) {
    const double centre = row + kHalfPixel;
    mCrossings.clear();
    for (const size_t index : mActive) {
        const Edge& edge = mEdges[index];
        mCrossings.push_back({edge.xAtTop + (centre - edge.top) * edge.slope, edge.winding});
    }
    std::sort(mCrossings.begin(), mCrossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < mCrossings.size(); ++i) {
        winding += mCrossings[i].winding;
        if (winding == 0) continue;
        const int left = firstCentreFrom(mCrossings[i].x), right = firstCentreFrom(mCrossings[i + 1].x);
        if (right > left) pixels.blendSpan(row, left, right, colour);
    }
}

} // namespace mirel::ui
