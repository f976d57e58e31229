// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/DiscFill.h"

#include "ui/DirectPixels.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace mirel::ui {

namespace {
/// From a pixel's corner to its centre; also half the width of the anti-aliased edge.
constexpr double kHalfPixel = 0.5;
constexpr double kFullCoverage = 255.0;
/// More discs than this are filled through Cairo.
constexpr size_t kMostDiscs = 4;
/// Each disc starts and ends a touched and a covered stretch in a row; the row has two ends.
constexpr size_t kMostBreaks = 4 * kMostDiscs + 2;

struct DeviceDisc {
    double centreX;
    double centreY;
    double radius;
    uint32_t pixel;
};

/// A disc's columns in one row: [touchedFrom, touchedTo) are touched at all, [fullFrom, fullTo)
/// (within them) wholly covered; all empty when it misses the row.
struct RowReach {
    int touchedFrom = 0;
    int fullFrom = 0;
    int fullTo = 0;
    int touchedTo = 0;
};

/// The first column whose centre lies at or right of `x`, and the one past the last whose centre
/// lies at or left of it.
int firstCentreFrom(double x) { return int(std::ceil(x - kHalfPixel)); }
int pastLastCentreUpTo(double x) { return int(std::floor(x - kHalfPixel)) + 1; }

RowReach reachInRow(const DeviceDisc& disc, double rowCentre, DiscEdge edge) {
    const double rise = rowCentre - disc.centreY;
    if (edge == DiscEdge::pixelCentres) {
        const double squared = disc.radius * disc.radius - rise * rise;
        if (squared < 0.0) return {};
        const double half = std::sqrt(squared);
        const int from = firstCentreFrom(disc.centreX - half), to = pastLastCentreUpTo(disc.centreX + half);
        return to > from ? RowReach{from, from, to, to} : RowReach{};
    }
    const double outer = disc.radius + kHalfPixel, inner = disc.radius - kHalfPixel;
    if (rise * rise >= outer * outer) return {};
    const double outerHalf = std::sqrt(outer * outer - rise * rise);
    // Widened by a column each way: the coverage of the pixels at the ends is worked out anyway.
    const int touchedFrom = firstCentreFrom(disc.centreX - outerHalf) - 1;
    const int touchedTo = pastLastCentreUpTo(disc.centreX + outerHalf) + 1;
    if (inner <= 0.0 || rise * rise >= inner * inner) return {touchedFrom, touchedFrom, touchedFrom, touchedTo};
    const double innerHalf = std::sqrt(inner * inner - rise * rise);
    const int fullFrom = std::max(touchedFrom, firstCentreFrom(disc.centreX - innerHalf));
    const int fullTo = std::clamp(pastLastCentreUpTo(disc.centreX + innerHalf), fullFrom, touchedTo);
    return {touchedFrom, fullFrom, fullTo, touchedTo};
}

/// The coverage (0 to 255) of the pixel in `column` of the row centred at `rowCentre`.
uint32_t coverageAt(const DeviceDisc& disc, int column, double rowCentre) {
    const double dx = column + kHalfPixel - disc.centreX, dy = rowCentre - disc.centreY;
    const double apart = std::sqrt(dx * dx + dy * dy);
    return uint32_t(std::clamp(disc.radius + kHalfPixel - apart, 0.0, 1.0) * kFullCoverage + kHalfPixel);
}

class RowPainter {
public:
    RowPainter(DirectPixels& pixels, uint32_t ground, std::span<const DeviceDisc> discs, DiscEdge edge,
               const RowColour& veil)
        : mPixels(pixels), mGround(ground), mDiscs(discs), mEdge(edge), mVeil(veil) {}

    /// Columns [left, right) of `row`.
    void paint(int row, int left, int right) {
        const double centre = row + kHalfPixel;
        mVeilPixel = mVeil ? PremultipliedColour::of(mVeil(mPixels.transform().inverse({0.0, centre}).y)).pixel() : 0;
        size_t breakCount = 0;
        mBreaks[breakCount++] = left;
        mBreaks[breakCount++] = right;
        for (size_t i = 0; i < mDiscs.size(); ++i) {
            mReach[i] = reachInRow(mDiscs[i], centre, mEdge);
            for (const int at : {mReach[i].touchedFrom, mReach[i].fullFrom, mReach[i].fullTo, mReach[i].touchedTo})
                mBreaks[breakCount++] = std::clamp(at, left, right);
        }
        std::sort(mBreaks.begin(), mBreaks.begin() + std::ptrdiff_t(breakCount));
        for (size_t i = 0; i + 1 < breakCount; ++i)
            if (mBreaks[i + 1] > mBreaks[i]) paintStretch(row, centre, mBreaks[i], mBreaks[i + 1]);
    }

private:
    /// No disc starts or ends its touched or covered columns inside [from, to).
    void paintStretch(int row, double centre, int from, int to) {
        bool edgeInside = false;
        uint32_t pixel = mGround;
        for (size_t i = 0; i < mDiscs.size(); ++i) {
            const RowReach& reach = mReach[i];
            if (from >= reach.fullFrom && to <= reach.fullTo)
                pixel = overPixel(mDiscs[i].pixel, pixel);
            else if (from >= reach.touchedFrom && to <= reach.touchedTo)
                edgeInside = true;
        }
        if (!edgeInside) return mPixels.setSpan(row, from, to, veiled(pixel));
        mEdgePixels.resize(size_t(to - from));
        for (int column = from; column < to; ++column) mEdgePixels[size_t(column - from)] = pixelAt(column, centre);
        mPixels.setPixels(row, from, mEdgePixels);
    }

    uint32_t pixelAt(int column, double centre) const {
        uint32_t pixel = mGround;
        for (size_t i = 0; i < mDiscs.size(); ++i) {
            const RowReach& reach = mReach[i];
            if (column < reach.touchedFrom || column >= reach.touchedTo) continue;
            const bool full = column >= reach.fullFrom && column < reach.fullTo;
            const uint32_t coverage = full ? uint32_t(kFullCoverage) : coverageAt(mDiscs[i], column, centre);
            if (coverage > 0) pixel = overPixel(coveredPixel(mDiscs[i].pixel, coverage), pixel);
        }
        return veiled(pixel);
    }

    uint32_t veiled(uint32_t pixel) const { return mVeilPixel != 0 ? overPixel(mVeilPixel, pixel) : pixel; }

    DirectPixels& mPixels;
    uint32_t mGround;
    std::span<const DeviceDisc> mDiscs;
    DiscEdge mEdge;
    const RowColour& mVeil;
    uint32_t mVeilPixel = 0; ///< the row's veil, premultiplied; none when clear
    std::array<RowReach, kMostDiscs> mReach{};
    std::array<int, kMostBreaks> mBreaks{};
    std::vector<uint32_t> mEdgePixels; ///< a stretch worked out pixel by pixel
};

/// The parts of `area` within the ring around `centre` from radius `inner` to `outer`.
void addRingParts(std::vector<Rect>& parts, Rect area, Point centre, double inner, double outer) {
    const double top = area.y, bottom = area.y + area.height;
    const double nearest = std::max({0.0, top - centre.y, centre.y - bottom});
    const double farthest = std::max(std::abs(top - centre.y), std::abs(bottom - centre.y));
    if (outer <= nearest) return;
    const double outerHalf = std::sqrt(outer * outer - nearest * nearest);
    // Every row of the area holds at least this much of the inner circle: the ring's hole.
    const double innerHalf = inner > farthest ? std::sqrt(inner * inner - farthest * farthest) : 0.0;
    const double from = std::max(top, centre.y - outer), to = std::min(bottom, centre.y + outer);
    const auto add = [&](double left, double right) {
        left = std::max(left, area.x);
        right = std::min(right, area.x + area.width);
        if (right > left && to > from) parts.push_back({left, from, right - left, to - from});
    };
    if (innerHalf > 0.0) {
        add(centre.x - outerHalf, centre.x - innerHalf);
        add(centre.x + innerHalf, centre.x + outerHalf);
    } else {
        add(centre.x - outerHalf, centre.x + outerHalf);
    }
}

/// Whether the clip leaves anything of `area` (in the drawing's coordinates) to draw.
bool clipReaches(cairo_t* context, Rect area) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    cairo_clip_extents(context, &left, &top, &right, &bottom);
    return left < area.x + area.width && area.x < right && top < area.y + area.height && area.y < bottom;
}
} // namespace

// A pixel's colour depends only on how much of it each disc covers, so it can change only where
// a coverage does. The edge moves by at most the centre's shift and the radius's change; a
// pixel that far and the reach farther from the old edge is wholly inside both or outside both.
std::vector<Rect> discChanges(Rect area, std::span<const Disc> before, std::span<const Disc> after, double edgeReach) {
    if (before.size() != after.size()) return {area};
    std::vector<Rect> parts;
    for (size_t i = 0; i < before.size(); ++i) {
        const Disc& was = before[i];
        const Disc& is = after[i];
        if (PremultipliedColour::of(was.colour).pixel() != PremultipliedColour::of(is.colour).pixel()) return {area};
        const double sweep = distance(was.centre, is.centre) + std::abs(is.radius - was.radius);
        if (sweep == 0.0) continue;
        const double width = sweep + edgeReach;
        addRingParts(parts, area, was.centre, was.radius - width, was.radius + width);
    }
    return parts;
}

bool fillDiscsOverGround(Graphics& graphics, Rect area, Colour ground, std::span<const Disc> discs, DiscEdge edge,
                         const RowColour& veil) {
    if (ground.a < 1.0 || discs.size() > kMostDiscs) return false;
    // Nothing to draw is done at once: making the pixels writable waits for the window's last
    // copy of them to be read.
    if (!clipReaches(graphics.native(), area)) return true;
    std::optional<DirectPixels> pixels = DirectPixels::of(graphics.native());
    if (!pixels) return false;
    const PixelTransform& transform = pixels->transform();
    if (transform.scale.x != transform.scale.y || !(transform.scale.x > 0.0)) return false;
    std::array<DeviceDisc, kMostDiscs> device{};
    for (size_t i = 0; i < discs.size(); ++i) {
        const Point centre = transform.apply(discs[i].centre);
        device[i] = {centre.x, centre.y, discs[i].radius * transform.scale.x,
                     PremultipliedColour::of(discs[i].colour).pixel()};
    }
    const Point start = transform.apply(area.origin());
    const Point end = transform.apply({area.x + area.width, area.y + area.height});
    const PixelBox painted{firstCentreFrom(start.x), firstCentreFrom(start.y), pastLastCentreUpTo(end.x),
                           pastLastCentreUpTo(end.y)};
    RowPainter painter(*pixels, PremultipliedColour::of(ground).pixel(), std::span(device.data(), discs.size()), edge,
                       veil);
    for (const PixelBox& box : pixels->clip()) {
        const PixelBox part = box.within(painted);
        if (part.right <= part.left) continue;
        for (int row = part.top; row < part.bottom; ++row) painter.paint(row, part.left, part.right);
    }
    pixels->finish();
    return true;
}

} // namespace mirel::ui
