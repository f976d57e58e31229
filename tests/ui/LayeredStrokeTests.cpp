// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// The layered stroke's coverage on offscreen pixels: full along the line, the box-filtered edge
// half a pixel either side of the outline, round caps, the drawing's transform and pixel scale;
// its passes laid over one another as separate strokes would be; and the same pixels however
// the drawing is clipped.
#include "ui/LayeredStroke.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace mirel;
using mirel::test::render;

namespace {

constexpr ui::Colour kWhite{1.0, 1.0, 1.0, 1.0};

ui::Path segment(ui::Point from, ui::Point to) {
    ui::Path path;
    path.moveTo(from).lineTo(to);
    return path;
}

struct ExpectedAlpha {
    int x, y;
    int alpha;
};

TEST(LayeredStroke, CoversByDistanceToThePathInDevicePixels) {
    struct Case {
        const char* name;
        double scale;
        ui::Point shift; ///< the drawing's translation, in points
        std::vector<ExpectedAlpha> expected;
    };
    // A 2-point line along row 10's centres from x 10 to x 30 (at scale 1 and no shift).
    for (const Case& c : {
             Case{"centre row, edge rows, outside",
                  1.0,
                  {0.0, 0.0},
                  {{20, 10, 255}, {20, 9, 128}, {20, 11, 128}, {20, 8, 0}, {20, 12, 0}}},
             Case{"round cap past the end",
                  1.0,
                  {0.0, 0.0},
                  {{30, 10, 255}, {31, 10, 0}, {30, 11, 97}, {9, 9, 97}, {8, 10, 0}}},
             Case{"translated, at two pixels per point",
                  2.0,
                  {5.0, -0.25},
                  // 4 pixels wide along device row 20's centres, from x 30 to x 70.
                  {{50, 20, 255}, {50, 22, 128}, {50, 18, 128}, {50, 23, 0}, {28, 20, 255}, {28, 21, 178}, {27, 20, 0}}},
         }) {
        SCOPED_TRACE(c.name);
        ui::LayeredStroke stroke;
        const std::vector<ui::StrokePass> passes{{2.0, 1.0}};
        const auto image = render(
            [&](ui::Graphics& g) {
                g.translate(c.shift.x, c.shift.y);
                stroke.stroke(g, segment({10.0, 10.5}, {30.0, 10.5}), kWhite, passes);
            },
            {48, 24}, c.scale);
        for (const ExpectedAlpha& e : c.expected) EXPECT_EQ(image->at(e.x, e.y).a, e.alpha) << e.x << "," << e.y;
    }
}

TEST(LayeredStroke, PassesLieOverOneAnotherAsSeparateStrokesAndIgnoreTheClip) {
    const ui::Colour cyan{0.0, 0.86, 1.0, 1.0};
    const std::vector<ui::StrokePass> passes{{6.0, 0.12}, {3.0, 0.4}, {1.5, 1.0}};
    ui::Path curve;
    curve.moveTo({4.0, 30.0}).curveTo({20.0, -10.0}, {40.0, 60.0}, {60.0, 12.0});
    const ui::Size size{64, 48};
    ui::LayeredStroke stroke;
    const auto layered = render([&](ui::Graphics& g) { stroke.stroke(g, curve, cyan, passes); }, size);
    const auto separate = render(
        [&](ui::Graphics& g) {
            for (const ui::StrokePass& pass : passes) stroke.stroke(g, curve, cyan, std::vector<ui::StrokePass>{pass});
        },
        size);
    // Drawn in two halves, each clipped to its own, like a window drawing only what changed.
    const auto halves = render(
        [&](ui::Graphics& g) {
            for (const ui::Rect half : {ui::Rect{0, 0, 64, 21}, ui::Rect{0, 21, 64, 27}}) {
                g.save();
                g.clipRect(half);
                stroke.stroke(g, curve, cyan, passes);
                g.restore();
            }
        },
        size);
    const int kRounding = 2; // each of the separate strokes rounds to whole steps
    int covered = 0;
    for (int y = 0; y < layered->height(); ++y)
        for (int x = 0; x < layered->width(); ++x) {
            const test::Pixel one = layered->at(x, y), many = separate->at(x, y), clipped = halves->at(x, y);
            covered += one.a > 0;
            ASSERT_LE(std::abs(one.a - many.a), kRounding) << x << "," << y;
            ASSERT_LE(std::abs(one.g - many.g), kRounding) << x << "," << y;
            ASSERT_EQ(one.a, clipped.a) << x << "," << y;
            ASSERT_EQ(one.g, clipped.g) << x << "," << y;
        }
    EXPECT_GT(covered, 0);
}

} // namespace
