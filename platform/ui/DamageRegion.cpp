// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirel::ui {

namespace {
bool touches(Rect a, Rect b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
double areaOf(Rect r) { return r.width * r.height; }
double overlapOf(Rect a, Rect b) {
    const double width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > 0.0 && height > 0.0 ? width * height : 0.0;
}
} // namespace

bool DamageRegion::belongTogether(Rect a, Rect b) {
    if (overlapOf(a, b) > 0.0) return true;
    return touches(a, b) && areaOf(unite(a, b)) <= areaOf(a) + areaOf(b);
}

std::vector<Rect> DamageRegion::pixels(double scale, int pixelWidth, int pixelHeight) const {
    std::vector<Rect> result;
    for (const Rect& area : mRects) {
        const double left = std::clamp(std::floor(area.x * scale), 0.0, double(pixelWidth));
        const double top = std::clamp(std::floor(area.y * scale), 0.0, double(pixelHeight));
        const double right = std::clamp(std::ceil((area.x + area.width) * scale), left, double(pixelWidth));
        const double bottom = std::clamp(std::ceil((area.y + area.height) * scale), top, double(pixelHeight));
        if (right > left && bottom > top) result.push_back({left, top, right - left, bottom - top});
    }
    return result;
}

void DamageRegion::add(Rect area) {
    if (!(area.width > 0.0) || !(area.height > 0.0)) return;
    mRects.push_back(area);
    mergeTouching(mRects.size() - 1);
    while (mRects.size() > kMaxRects) mergeTouching(mergeCheapestPair());
}

// No other pair belongs together: only the rectangle that changed can merge, and then its
// union, which may reach another one, until none does.
void DamageRegion::mergeTouching(size_t changed) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t other = 0; other < mRects.size() && !merged; ++other)
            if (other != changed && belongTogether(mRects[other], mRects[changed])) {
                const size_t kept = std::min(other, changed);
                mergePair(kept, std::max(other, changed));
                changed = kept;
                merged = true;
            }
    }
}

size_t DamageRegion::mergeCheapestPair() {
    size_t first = 0, second = 1;
    double leastGrowth = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < mRects.size(); ++i)
        for (size_t j = i + 1; j < mRects.size(); ++j) {
            const double growth = areaOf(unite(mRects[i], mRects[j])) - areaOf(mRects[i]) - areaOf(mRects[j]);
            if (growth < leastGrowth) {
                leastGrowth = growth;
                first = i;
                second = j;
            }
        }
    mergePair(first, second);
    return first;
}

void DamageRegion::mergePair(size_t kept, size_t absorbed) {
    mRects[kept] = unite(mRects[kept], mRects[absorbed]);
    mRects.erase(mRects.begin() + std::ptrdiff_t(absorbed));
}

} // namespace mirel::ui
