// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Discs over a ground written straight into the pixels: the same pixels as Cairo's fills of the
// ground and the discs away from the edges, smooth edges close to Cairo's, the pixel-centre rule
// without smoothing, at one and two pixels per point, and nothing written outside the clip; and
// the changes between two sets of discs holding every pixel that differs.
#include "ui/DiscFill.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace mirel;
using mirel::test::render;

namespace {

constexpr ui::Size kSize{80, 60};
const ui::Colour kGround{16.0 / 255.0, 22.0 / 255.0, 38.0 / 255.0, 1.0};
const ui::Colour kMarker{1.0, 0.0, 0.0, 1.0};
// Overlapping, one reaching past the image, faint and strong, on half-point centres and radii.
const std::vector<ui::Disc> kDiscs{
    {{30.0, 28.5}, 20.25, {0.0, 220.0 / 255.0, 1.0, 0.6}},
    {{62.5, 35.0}, 26.0, {1.0, 55.0 / 255.0, 135.0 / 255.0, 0.45}},
};

int largestDifference(test::Pixel a, test::Pixel b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

/// How far the pixel's centre lies from the nearest disc edge, in device pixels.
double distanceToAnEdge(int x, int y, double scale) {
    double nearest = 1e9;
    for (const ui::Disc& disc : kDiscs) {
        const double apart = std::hypot(x + 0.5 - disc.centre.x * scale, y + 0.5 - disc.centre.y * scale);
        nearest = std::min(nearest, std::abs(apart - disc.radius * scale));
    }
    return nearest;
}

bool insideDisc(const ui::Disc& disc, int x, int y, double scale) {
    return std::hypot(x + 0.5 - disc.centre.x * scale, y + 0.5 - disc.centre.y * scale) <= disc.radius * scale;
}

void cairoDiscs(ui::Graphics& g) {
    g.fill(ui::Path().addRect({0, 0, kSize.width, kSize.height}), kGround);
    for (const ui::Disc& disc : kDiscs) g.fill(ui::Path().addCircle(disc.centre, disc.radius), disc.colour);
}

/// The discs over the ground on the whole image, filled directly with `edge`.
std::unique_ptr<test::Image> directDiscs(ui::DiscEdge edge, double scale) {
    return render(
        [edge](ui::Graphics& g) {
            ASSERT_TRUE(ui::fillDiscsOverGround(g, {0, 0, kSize.width, kSize.height}, kGround, kDiscs, edge));
        },
        kSize, scale);
}

TEST(DiscFill, MatchesCairosFillsAwayFromTheEdgesAndSmoothsTheEdgesAlike) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const auto direct = directDiscs(ui::DiscEdge::antialiased, scale);
        const auto cairo = render(cairoDiscs, kSize, scale);
        // Cairo covers a pixel by the share of its area inside, the fill by its centre's depth
        // inside the edge: they part on the edge by a tenth of these strong discs' step from the
        // ground at most, and nowhere else.
        const int kEdgeLevels = 16;
        for (int y = 0; y < direct->height(); ++y)
            for (int x = 0; x < direct->width(); ++x) {
                const int apart = largestDifference(direct->at(x, y), cairo->at(x, y));
                if (distanceToAnEdge(x, y, scale) > 1.0)
                    ASSERT_EQ(apart, 0) << x << "," << y;
                else
                    ASSERT_LE(apart, kEdgeLevels) << x << "," << y;
            }
    }
}

TEST(DiscFill, PixelCentresDecideWithoutSmoothing) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const auto direct = directDiscs(ui::DiscEdge::pixelCentres, scale);
        const auto cairo = render(cairoDiscs, kSize, scale); // whole pixels away from the edges
        for (int y = 0; y < direct->height(); ++y)
            for (int x = 0; x < direct->width(); ++x) {
                // By an edge, a pixel whose centre lies outside every disc keeps the ground.
                bool anyInside = false;
                for (const ui::Disc& disc : kDiscs) anyInside = anyInside || insideDisc(disc, x, y, scale);
                if (distanceToAnEdge(x, y, scale) > 1.0) {
                    ASSERT_EQ(largestDifference(direct->at(x, y), cairo->at(x, y)), 0) << x << "," << y;
                } else if (!anyInside) {
                    const test::Pixel ground = direct->at(0, 0); // outside both discs
                    ASSERT_EQ(largestDifference(direct->at(x, y), ground), 0) << x << "," << y;
                }
            }
    }
}

TEST(DiscFill, WritesOnlyInsideTheClipAndTheAreaAndLeavesOtherTargetsToCairo) {
    const ui::Rect area{8, 4, 60, 50};
    const std::vector<ui::Rect> clip{{0, 0, 40, 30}, {50, 20, 30, 40}};
    const auto image = render(
        [&](ui::Graphics& g) {
            g.fill(ui::Path().addRect({0, 0, kSize.width, kSize.height}), kMarker);
            g.save();
            ui::Path boxes;
            for (const ui::Rect& r : clip) boxes.addRect(r);
            g.clip(boxes);
            ASSERT_TRUE(ui::fillDiscsOverGround(g, area, kGround, kDiscs, ui::DiscEdge::antialiased));
            g.restore();
            // A ground that is not opaque is not this fill's to draw.
            EXPECT_FALSE(ui::fillDiscsOverGround(g, area, kGround.withAlpha(0.5), kDiscs, ui::DiscEdge::antialiased));
        },
        kSize);
    const test::Pixel marker = image->at(0, 0);
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            const ui::Point centre{x + 0.5, y + 0.5};
            bool inClip = false;
            for (const ui::Rect& r : clip) inClip = inClip || r.contains(centre);
            const bool written = inClip && area.contains(centre);
            ASSERT_EQ(largestDifference(image->at(x, y), marker) != 0, written) << x << "," << y;
        }
}

// Drawn again only where `discChanges` says, a band shows what a whole drawing of the new discs
// shows: every pixel that differs between the two drawings lies within the changes.
TEST(DiscFill, ChangesHoldEveryPixelThatDiffersWhenTheDiscsMove) {
    const ui::Rect band{0, 0, 160, 24};
    const std::vector<ui::Disc> before{{{40.0, 120.0}, 140.0, {0.0, 220.0 / 255.0, 1.0, 0.12}},
                                       {{130.0, 70.0}, 90.0, {1.0, 55.0 / 255.0, 135.0 / 255.0, 0.1}}};
    struct Case {
        const char* name;
        std::vector<ui::Disc> after;
        bool wholeBand;
        bool differs;
    };
    std::vector<ui::Disc> moved = before, recoloured = before;
    moved[0].centre.y -= 0.05; // less than a pixel: the anti-aliased edges change all the same
    moved[0].radius += 0.04;
    moved[1].centre.x += 0.03;
    recoloured[1].colour = recoloured[1].colour.withAlpha(0.11);
    const double kReach = 2.0;
    for (const double scale : {1.0, 2.0})
        for (const Case& c : {Case{"moved and grown", moved, false, true},
                              Case{"a colour changed", recoloured, true, true}, Case{"the same", before, false, false}}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(scale);
            const std::vector<ui::Rect> changes = ui::discChanges(band, before, c.after, kReach);
            double changedArea = 0.0;
            for (const ui::Rect& r : changes) changedArea += r.width * r.height;
            if (c.wholeBand) {
                EXPECT_EQ(changes, std::vector<ui::Rect>{band});
            } else {
                EXPECT_LT(changedArea, band.width * band.height / 2.0);
            }
            // Through the direct fill and through Cairo's (the fallback draws so).
            for (const bool direct : {true, false}) {
                const auto draw = [&](const std::vector<ui::Disc>& discs) {
                    return render(
                        [&](ui::Graphics& g) {
                            if (direct) {
                                ASSERT_TRUE(ui::fillDiscsOverGround(g, band, kGround, discs, ui::DiscEdge::antialiased));
                                return;
                            }
                            g.fill(ui::Path().addRect(band), kGround);
                            g.setFastAntialias(true);
                            for (const ui::Disc& disc : discs) g.fill(ui::Path().addCircle(disc.centre, disc.radius), disc.colour);
                        },
                        band.size(), scale);
                };
                const auto old = draw(before), now = draw(c.after);
                int differing = 0;
                for (int y = 0; y < old->height(); ++y)
                    for (int x = 0; x < old->width(); ++x) {
                        if (largestDifference(old->at(x, y), now->at(x, y)) == 0) continue;
                        ++differing;
                        const ui::Rect pixel{x / scale, y / scale, 1.0 / scale, 1.0 / scale};
                        bool held = false;
                        for (const ui::Rect& r : changes)
                            held = held || (pixel.x < r.x + r.width && r.x < pixel.x + pixel.width &&
                                            pixel.y < r.y + r.height && r.y < pixel.y + pixel.height);
                        ASSERT_TRUE(held) << (direct ? "direct " : "Cairo ") << x << "," << y;
                    }
                EXPECT_EQ(differing > 0, c.differs) << (direct ? "direct" : "Cairo");
            }
        }
}

} // namespace
