// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The spectral canvas without a window: the mappings between curve values and positions, the
// editing gestures (pick, add, drag between neighbours, the three ways of deleting), the
// tooltip, the smoothed curve with its LFO bulge and the animation clock.
#include "editor/canvas/CanvasAnimation.h"
#include "editor/canvas/CanvasCurveEditor.h"
#include "editor/canvas/CanvasGeometry.h"
#include "editor/canvas/CurvePath.h"
#include "editor/canvas/CurveSampling.h"
#include "editor/canvas/SpectralCanvasDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace mirel {

inline void PrintTo(const CurveControlPoint& point, std::ostream* out) {
    *out << "(" << point.id.string() << ", " << point.freq << " Hz, " << point.delay << " ms)";
}

namespace {

/// The editor's canvas: plot 846 × 398 from (44, 10).
const CanvasGeometry kCanvas{{900.0, 436.0}};

std::vector<CurveControlPoint> curveOf(std::initializer_list<std::pair<float, float>> points) {
    std::vector<CurveControlPoint> curve;
    for (const auto& [freq, delay] : points) curve.push_back(CurveControlPoint::make(freq, delay));
    return curve;
}

std::vector<float> frequencies(const std::vector<CurveControlPoint>& curve) {
    std::vector<float> result;
    for (const CurveControlPoint& point : curve) result.push_back(point.freq);
    return result;
}

// --- Mappings ------------------------------------------------------------------------------

TEST(SpectralCanvasGeometry, PointPositionsOnTheEditorsCanvas) {
    struct Case {
        float freq, delay;
        double x, y;
    };
    for (const Case c : {Case{20, 0, 44.0, 10.0}, Case{100, 1000, 241.1, 209.0}, Case{1000, 2000, 523.1, 408.0},
                         Case{10000, 0, 805.1, 10.0}, Case{20000, 0, 890.0, 10.0}, Case{10, 0, 44.0, 10.0},
                         Case{40000, 2500, 890.0, 507.5}}) {
        const ui::Point at = kCanvas.pointPosition(CurveControlPoint::make(c.freq, c.delay));
        EXPECT_NEAR(at.x, c.x, 0.05) << c.freq << " Hz";
        EXPECT_NEAR(at.y, c.y, 1e-9) << c.delay << " ms";
    }
}

TEST(SpectralCanvasGeometry, LocationsMapBackToClampedValues) {
    struct Case {
        double x, y;
        float freq, delay;
    };
    for (const Case c : {Case{0.0, 0.0, 20.0f, 0.0f}, Case{44.0, 10.0, 20.0f, 0.0f}, Case{523.1, 209.0, 1000.0f, 1000.0f},
                         Case{890.0, 408.0, 20000.0f, 2000.0f}, Case{950.0, 430.0, 20000.0f, 2000.0f}}) {
        EXPECT_NEAR(kCanvas.frequencyAtX(c.x), c.freq, c.freq * 2e-4) << "x " << c.x;
        EXPECT_FLOAT_EQ(kCanvas.delayAtY(c.y), c.delay) << "y " << c.y;
    }
}

// --- Editing -------------------------------------------------------------------------------

/// The editor over an owned curve, counting the change reports.
class SpectralCanvasEditing : public ::testing::Test {
protected:
    void useCurve(std::vector<CurveControlPoint> points) { curve = std::move(points); }
    ui::Point at(size_t index) const { return kCanvas.pointPosition(curve[index]); }
    void press(ui::Point location, bool alt = false) { editor.dragChanged(location, alt, kCanvas); }
    void dragTo(ui::Point location, bool alt = false) { editor.dragChanged(location, alt, kCanvas); }
    void release(ui::Point location) { editor.dragEnded(location, kCanvas); }

    std::vector<CurveControlPoint> curve = curveOf({{20, 200}, {200, 600}, {1000, 400}, {5000, 800}, {20000, 100}});
    int changes = 0;
    CanvasCurveEditor editor{curve, [this] { ++changes; }};
};

TEST_F(SpectralCanvasEditing, PressOnEmptySpaceAddsAPointSortedInAndShowsItsTooltip) {
    const ui::Point location{kCanvas.xOfFrequency(2000.0f), 209.0};
    press(location);
    ASSERT_EQ(curve.size(), 6u);
    EXPECT_EQ(curve[3].id, editor.activePointID());
    EXPECT_NEAR(curve[3].freq, 2000.0f, 1.0f);
    EXPECT_FLOAT_EQ(curve[3].delay, 1000.0f);
    EXPECT_EQ(editor.tooltipText(), "2.0k Hz | 1000 ms");
    EXPECT_EQ(editor.tooltipPosition(), location);
    EXPECT_EQ(changes, 1);

    release(location);
    EXPECT_EQ(curve.size(), 6u);
    EXPECT_EQ(changes, 1) << "a release outside the bottom zone reports nothing new";
    EXPECT_FALSE(editor.activePointID());
    EXPECT_FALSE(editor.tooltipText());
}

TEST_F(SpectralCanvasEditing, PressesOutsideThePlotAddClampedPoints) {
    const auto active = [this] {
        return *std::find_if(curve.begin(), curve.end(), [&](auto& p) { return p.id == editor.activePointID(); });
    };
    useCurve(curveOf({{200, 600}, {1000, 400}, {5000, 800}}));
    press({0.0, 209.0});
    ASSERT_EQ(curve.size(), 4u);
    EXPECT_EQ(active().freq, 20.0f);
    EXPECT_EQ(curve.front().id, active().id);
    release({0.0, 209.0});

    press({kCanvas.xOfFrequency(3000.0f), 430.0});
    ASSERT_EQ(curve.size(), 5u);
    EXPECT_EQ(active().delay, 2000.0f);
    EXPECT_TRUE(editor.deleteCandidate());
    EXPECT_EQ(editor.tooltipText(), kReleaseToDeleteText);
}

TEST_F(SpectralCanvasEditing, HitRadiusIsFourteenPointsExclusive) {
    struct Case {
        double distance;
        bool picks;
    };
    for (const Case c : {Case{0.0, true}, Case{13.9, true}, Case{14.0, false}}) {
        useCurve(curveOf({{200, 600}, {1000, 1000}, {5000, 800}}));
        const UUID middle = curve[1].id;
        const ui::Point centre = at(1); // y = 209 exactly, so the offsets below are exact
        press({centre.x, centre.y + c.distance});
        EXPECT_EQ(curve.size(), c.picks ? 3u : 4u) << c.distance;
        EXPECT_EQ(editor.activePointID() == middle, c.picks) << c.distance;
        release(centre);
    }
}

TEST_F(SpectralCanvasEditing, DraggedPointStopsOneHertzInsideItsNeighbours) {
    struct Case {
        float lower, dragged, upper;
        float dragToHz;
        float expected;
    };
    for (const Case c : {Case{200, 300, 500, 50, 201}, Case{200, 300, 500, 5000, 499}, Case{200, 300, 500, 300, 300},
                         Case{200, 200.8f, 201.5f, 5000, 200.5f}, Case{200, 200.8f, 201.5f, 50, 200.5f}}) {
        // Different delays keep the handles apart when the frequencies are close.
        useCurve(curveOf({{c.lower, 100}, {c.dragged, 1000}, {c.upper, 1900}}));
        press(at(1));
        dragTo({kCanvas.xOfFrequency(c.dragToHz), 209.0});
        EXPECT_FLOAT_EQ(curve[1].freq, c.expected) << "dragged to " << c.dragToHz;
        EXPECT_FLOAT_EQ(curve[1].delay, 1000.0f);
        release({0.0, 0.0});
    }
}

TEST(SpectralCanvasTooltip, Texts) {
    struct Case {
        float freq, delay;
        const char* text;
    };
    for (const Case c : {Case{999.96f, 0.4f, "1000 Hz | 0 ms"}, Case{1000.0f, 1000.0f, "1.0k Hz | 1000 ms"},
                         Case{20.0f, 1999.6f, "20 Hz | 2000 ms"}, Case{12345.0f, 250.0f, "12.3k Hz | 250 ms"}}) {
        EXPECT_EQ(pointTooltipText(c.freq, c.delay), c.text);
    }
}

TEST(SpectralCanvasTooltip, StaysWhollyInsideTheCanvasWhereItCanBeRead) {
    const ui::Size canvas{900.0, 436.0};
    const ui::Size text{120.0, 12.0}; // "17.0k Hz | 200 ms" and the like
    struct Case {
        const char* name;
        ui::Point pointer;
    };
    for (const Case c : {Case{"near the right edge", {895.0, 200.0}}, Case{"near the left edge", {5.0, 200.0}},
                         Case{"near the top", {450.0, 3.0}},
                         Case{"dragged below the canvas, over the strip", {450.0, 520.0}}}) {
        SCOPED_TRACE(c.name);
        const ui::Rect box = tooltipBox(text, c.pointer, canvas);
        EXPECT_GE(box.x, 0.0);
        EXPECT_LE(box.x + box.width, canvas.width);
        EXPECT_GE(box.y, 0.0);
        EXPECT_LE(box.y + box.height, canvas.height);
    }
    const ui::Rect middle = tooltipBox(text, {450.0, 200.0}, canvas);
    EXPECT_EQ(middle.x + middle.width / 2.0, 450.0) << "centred above the pointer when there is room";
    EXPECT_EQ(middle.y + middle.height / 2.0, 176.0);
}

TEST_F(SpectralCanvasEditing, WithTwoPointsNothingDeletes) {
    useCurve(curveOf({{200, 600}, {1000, 400}}));
    const UUID first = curve[0].id;
    press(at(0), /*alt*/ true);
    EXPECT_EQ(editor.activePointID(), first) << "Alt-press picks when deleting is not allowed";
    dragTo({at(0).x, 430.0});
    EXPECT_FALSE(editor.deleteCandidate());
    EXPECT_NE(editor.tooltipText(), kReleaseToDeleteText);
    release({at(0).x, 430.0});
    editor.deletePointAt(at(1), kCanvas);
    EXPECT_EQ(curve.size(), 2u);
}

TEST_F(SpectralCanvasEditing, DropInBottomZoneDeletesAndDraggingBackKeepsThePoint) {
    useCurve(curveOf({{200, 600}, {1000, 400}, {5000, 800}}));
    press(at(1));
    dragTo({at(1).x, 420.0});
    EXPECT_TRUE(editor.deleteCandidate());
    EXPECT_EQ(editor.tooltipText(), kReleaseToDeleteText);
    dragTo({at(1).x, 300.0});
    EXPECT_FALSE(editor.deleteCandidate());
    EXPECT_EQ(editor.tooltipText(), pointTooltipText(curve[1].freq, curve[1].delay));
    release({at(1).x, 300.0});
    ASSERT_EQ(curve.size(), 3u);

    press(at(1));
    dragTo({at(1).x, 420.0});
    const int changesBeforeRelease = changes;
    release({at(1).x, 420.0});
    EXPECT_EQ(frequencies(curve), (std::vector<float>{200, 5000}));
    EXPECT_EQ(changes, changesBeforeRelease + 1);
    EXPECT_FALSE(editor.deleteCandidate());
    EXPECT_FALSE(editor.tooltipText());
}

TEST_F(SpectralCanvasEditing, EveryDeletionRemovesDuplicatesTogether) {
    enum class Way { altPress, doubleClick, dropInZone };
    for (const Way way : {Way::altPress, Way::doubleClick, Way::dropInZone}) {
        useCurve(curveOf({{200, 600}, {1000, 400}, {5000, 800}, {8000, 100}}));
        curve.insert(curve.begin() + 2, curve[1]); // a loaded list with the same point twice
        const int changesBefore = changes;
        switch (way) {
        case Way::altPress: press(at(1), true); break;
        case Way::doubleClick: editor.deletePointAt(at(1), kCanvas); break;
        case Way::dropInZone:
            press(at(1));
            release({at(1).x, 430.0});
            break;
        }
        EXPECT_EQ(frequencies(curve), (std::vector<float>{200, 5000, 8000})) << int(way);
        EXPECT_EQ(changes - changesBefore, way == Way::dropInZone ? 2 : 1) << int(way);
        EXPECT_FALSE(editor.activePointID()) << int(way);
        release({0.0, 0.0});
    }
}

TEST_F(SpectralCanvasEditing, AltDragDeletesEachPointItCrossesThenAPlainChangePicks) {
    const ui::Point empty{kCanvas.xOfFrequency(3000.0f), 100.0};
    press(empty, true);
    EXPECT_EQ(curve.size(), 5u) << "Alt over empty space adds nothing";
    EXPECT_EQ(changes, 0);
    dragTo(at(1), true);
    dragTo(at(2), true); // the list is sorted again: the old index 3 (5000 Hz) is now index 2
    EXPECT_EQ(frequencies(curve), (std::vector<float>{20, 1000, 20000}));
    EXPECT_EQ(changes, 2);
    dragTo(at(1), false);
    EXPECT_EQ(editor.activePointID(), curve[1].id);
    EXPECT_EQ(curve.size(), 3u);
}

TEST_F(SpectralCanvasEditing, ActivePointReplacedDuringADragIsLeftAlone) {
    press(at(2));
    const int changesBefore = changes;
    curve = curveOf({{100, 100}, {10000, 100}}); // a preset loaded meanwhile
    const std::vector<CurveControlPoint> loaded = curve;
    dragTo({400.0, 400.0});
    EXPECT_EQ(curve, loaded);
    EXPECT_EQ(changes, changesBefore);
    release({400.0, 430.0});
    EXPECT_EQ(curve, loaded);
    EXPECT_FALSE(editor.activePointID());
}

// --- The smoothed curve and its bulge --------------------------------------------------------

TEST(SpectralCanvasCurve, SampleCurvePassesThroughEveryPoint) {
    const std::vector<ui::Point> positions{{44, 100}, {200, 300}, {400, 50}, {600, 200}, {890, 400}};
    struct Case {
        double t;
        int segment;
        size_t point;
    };
    for (const Case c : {Case{0.0, 0, 0}, Case{0.25, 1, 1}, Case{0.5, 2, 2}, Case{0.75, 3, 3}, Case{1.0, 3, 4}}) {
        const CurveSample sample = sampleCurve(positions, c.t);
        EXPECT_EQ(sample.segment, c.segment) << c.t;
        EXPECT_NEAR(sample.x, positions[c.point].x, 1e-9) << c.t;
        EXPECT_NEAR(sample.y, positions[c.point].y, 1e-9) << c.t;
    }
    // Between points the curve follows the tangents, not the straight line.
    const CurveSample mid = sampleCurve(positions, 0.375);
    EXPECT_EQ(mid.segment, 1);
    EXPECT_NEAR(mid.u, 0.5, 1e-12);
    const SegmentControls controls = segmentControls(positions, 1);
    EXPECT_NEAR(mid.y, 0.125 * 300 + 0.375 * controls.c1.y + 0.375 * controls.c2.y + 0.125 * 50, 1e-9);
    EXPECT_NEAR(controls.c1.x, 200 + (400 - 44) * 0.1, 1e-9);
    EXPECT_NEAR(controls.c2.y, 50 - (200 - 300) * 0.1, 1e-9);
}

TEST(SpectralCanvasCurve, LfoBulgeIsZeroAtPointsAndAlternatesBetweenSegments) {
    const double quarter = std::numbers::pi / 2.0;
    EXPECT_NEAR(lfoOffset(0, 0.5, quarter, 0.2), 8.0, 1e-12);
    EXPECT_NEAR(lfoOffset(1, 0.5, quarter, 0.2), -8.0, 1e-12);
    EXPECT_NEAR(lfoOffset(2, 0.5, quarter, 1.0), 40.0, 1e-12);
    EXPECT_NEAR(lfoOffset(1, 0.0, quarter, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(lfoOffset(1, 1.0, quarter, 1.0), 0.0, 1e-12);
    EXPECT_EQ(lfoOffset(0, 0.5, quarter, 0.0), 0.0);
}

TEST(SpectralCanvasCurve, PathIsSmoothWithoutLfoAndFollowsTheBulgeWithIt) {
    const std::vector<ui::Point> positions{{44, 100}, {400, 300}, {890, 200}};
    const ui::Path still = curvePath(positions, 1.0, 0.0);
    ASSERT_EQ(still.ops().size(), 3u) << "a move and one Bezier piece per segment";
    EXPECT_EQ(still.ops()[1].kind, ui::Path::Op::curve);
    EXPECT_EQ(still.ops()[2].v[4], 890.0);
    EXPECT_EQ(still.ops()[2].v[5], 200.0);

    const double phase = std::numbers::pi / 2.0;
    const ui::Path breathing = curvePath(positions, phase, 0.2);
    ASSERT_EQ(breathing.ops().size(), 201u);
    const auto pointOf = [&](int k) { return ui::Point{breathing.ops()[k].v[0], breathing.ops()[k].v[1]}; };
    EXPECT_EQ(pointOf(100), positions[1]) << "the curve points stay put";
    const CurveSample quarter = sampleCurve(positions, 0.25);
    EXPECT_NEAR(pointOf(50).y, quarter.y + 8.0, 1e-9) << "first segment mid-way: 8 points down";
    EXPECT_NEAR(pointOf(150).y, sampleCurve(positions, 0.75).y - 8.0, 1e-9) << "the next segment goes the other way";
}

TEST(SpectralCanvasCurve, DrawnBreathingPathKeepsWithinItsToleranceWithFewerPieces) {
    const std::vector<ui::Point> positions{{44, 100}, {150, 420}, {400, 300}, {890, 200}};
    const double phase = 1.1;
    const double tolerance = 0.1;
    const ui::Path full = curvePath(positions, phase, 0.2);
    const ui::Path drawn = curvePath(positions, phase, 0.2, tolerance);
    ASSERT_LT(drawn.ops().size(), full.ops().size() / 2);
    const auto pointOf = [](const ui::Path& path, size_t k) { return ui::Point{path.ops()[k].v[0], path.ops()[k].v[1]}; };
    EXPECT_EQ(pointOf(drawn, 0), positions.front());
    EXPECT_EQ(pointOf(drawn, drawn.ops().size() - 1), positions.back());
    // Every sample of the full path lies within the tolerance of the drawn piece that spans it.
    size_t piece = 1;
    for (size_t k = 1; k < full.ops().size(); ++k) {
        const ui::Point sample = pointOf(full, k);
        while (pointOf(drawn, piece).x < sample.x) ++piece;
        const ui::Point from = pointOf(drawn, piece - 1);
        const ui::Point to = pointOf(drawn, piece);
        const double cross = (to.y - from.y) * (sample.x - from.x) - (to.x - from.x) * (sample.y - from.y);
        EXPECT_LE(std::abs(cross) / std::hypot(to.x - from.x, to.y - from.y), tolerance + 1e-9) << "sample " << k;
    }
}

// --- The animation clock -----------------------------------------------------------------------

TEST(SpectralCanvasAnimation, OneCurveCycleTakesFiveAndAHalfLfoPeriods) {
    SpectralCanvasInputs inputs;
    inputs.lfoRate = 1.0f;
    CanvasAnimation animation(7);
    animation.advanceFrame(5000.0, inputs);
    const double firstFrame = 2.0 * std::numbers::pi / 60.0 * 2.0 / 11.0;
    EXPECT_NEAR(animation.lfoPhase(), firstFrame, 1e-12) << "the first frame counts as 1/60 s";
    for (int frame = 1; frame <= 330; ++frame) animation.advanceFrame(5000.0 + frame / 60.0, inputs);
    EXPECT_NEAR(animation.lfoPhase(), firstFrame + 2.0 * std::numbers::pi, 1e-9);
    EXPECT_EQ(animation.lastTime(), 5000.0 + 330 / 60.0);
    EXPECT_EQ(animation.particleSystem().lastTime(), animation.lastTime()) << "the particles share the frame time";
}

} // namespace
} // namespace mirel
