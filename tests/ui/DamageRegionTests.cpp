// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// The few rectangles a window draws again: apart while far apart or of different extents side by
// side, merged when they overlap or share a whole side, and never more than the limit, however
// many changes come in.
#include "ui/DamageRegion.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace mirel::ui;

namespace {

double coveredArea(const DamageRegion& region) {
    double sum = 0.0;
    for (const Rect& r : region.rects()) sum += r.width * r.height;
    return sum;
}

bool holds(const DamageRegion& region, Rect area) {
    for (const Rect& r : region.rects())
        if (r.x <= area.x && r.y <= area.y && r.x + r.width >= area.x + area.width &&
            r.y + r.height >= area.y + area.height)
            return true;
    return false;
}

TEST(DamageRegion, KeepsFarChangesApartMergesTouchingOnesAndStaysWithinTheLimit) {
    struct Case {
        const char* name;
        std::vector<Rect> added;
        std::vector<Rect> expected;
    };
    const Rect top{0, 0, 900, 44}, band{40, 60, 860, 160}, strip{0, 480, 900, 120};
    // Squares far apart down a column, the last one close beside the first: those two merge.
    const std::pair<std::vector<Rect>, std::vector<Rect>> pastTheLimit = [] {
        std::vector<Rect> added, expected{{0, 0, 30, 10}};
        for (size_t i = 0; i < DamageRegion::kMaxRects; ++i) added.push_back({0, 40.0 * double(i), 10, 10});
        for (size_t i = 1; i < DamageRegion::kMaxRects; ++i) expected.push_back(added[i]);
        added.push_back({20, 0, 10, 10});
        return std::pair{added, expected};
    }();
    for (const Case& c : {
             Case{"bars and a band far apart stay three", {top, band, strip}, {top, band, strip}},
             Case{"an empty change adds nothing", {top, {10, 10, 0, 5}}, {top}},
             Case{"touching rectangles merge", {top, {0, 44, 900, 10}}, {{0, 0, 900, 54}}},
             Case{"a merge that reaches a third takes it along",
                  {top, {0, 100, 900, 10}, {0, 40, 900, 70}},
                  {{0, 0, 900, 110}}},
             Case{"neighbours of different heights stay apart", {{0, 60, 100, 40}, {100, 80, 100, 60}},
                  {{0, 60, 100, 40}, {100, 80, 100, 60}}},
             Case{"past the limit the cheapest pair merges", pastTheLimit.first, pastTheLimit.second},
         }) {
        SCOPED_TRACE(c.name);
        DamageRegion region;
        for (const Rect& r : c.added) region.add(r);
        EXPECT_EQ(region.rects(), c.expected);
    }
}

TEST(DamageRegion, ManyScatteredChangesAreAllCoveredByAFewRectangles) {
    DamageRegion region;
    std::vector<Rect> added;
    for (int i = 0; i < 40; ++i) {
        const Rect r{double((i * 97) % 850), double((i * 61) % 560), 12.0, 9.0};
        added.push_back(r);
        region.add(r);
    }
    EXPECT_LE(region.rects().size(), DamageRegion::kMaxRects);
    for (const Rect& r : added) EXPECT_TRUE(holds(region, r));
    EXPECT_LE(coveredArea(region), 900.0 * 600.0);
    region.clear();
    EXPECT_TRUE(region.empty());
}

} // namespace
