// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The spectral canvas as a view: how presses, drags, releases and double clicks reach the
// curve, and pixels of its offscreen drawing where a fault would show (the handle rings, the
// classification tint, the grid).
#include "plugin/CurveControlPoint.h"
#include "plugin/MirelCurveConstants.h"
#include "editor/canvas/SpectralCanvasDrawing.h"
#include "editor/canvas/SpectralCanvasView.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace mirel {
namespace {

constexpr ui::Size kCanvasSize{900.0, 436.0};

struct Pixel {
    int r, g, b;
    friend bool operator==(const Pixel&, const Pixel&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Pixel& p) {
        return out << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")";
    }
};

Pixel pixelOf(ui::Colour colour) {
    return {int(std::lround(colour.r * 255)), int(std::lround(colour.g * 255)), int(std::lround(colour.b * 255))};
}

/// The canvas drawn offscreen; the background is opaque, so the image is too.
class Image {
public:
    explicit Image(ui::View& view) : mSurface(ui::renderToImage(view, kCanvasSize)) {}
    ~Image() { cairo_surface_destroy(mSurface); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    /// The pixel that holds the point (x, y).
    Pixel at(double x, double y) const {
        const unsigned char* data = cairo_image_surface_get_data(mSurface);
        const int stride = cairo_image_surface_get_stride(mSurface);
        const auto word = *reinterpret_cast<const uint32_t*>(data + int(std::floor(y)) * stride + int(std::floor(x)) * 4);
        return {int((word >> 16) & 0xff), int((word >> 8) & 0xff), int(word & 0xff)};
    }

private:
    cairo_surface_t* mSurface;
};

void expectNear(Pixel actual, double r, double g, double b, double tolerance, const char* what) {
    EXPECT_NEAR(actual.r, r, tolerance) << what << " " << actual;
    EXPECT_NEAR(actual.g, g, tolerance) << what << " " << actual;
    EXPECT_NEAR(actual.b, b, tolerance) << what << " " << actual;
}

int brightness(Pixel p) { return p.r + p.g + p.b; }


class SpectralCanvasViewTest : public ::testing::Test {
protected:
    SpectralCanvasViewTest() {
        canvas->setFrame({0.0, 0.0, kCanvasSize.width, kCanvasSize.height});
        canvas->inputs.onCurveChanged = [this] { ++changes; };
    }
    ui::PointerEvent event(ui::Point location, int clickCount = 1, bool alt = false) const {
        ui::PointerEvent e;
        e.location = location;
        e.clickCount = clickCount;
        e.modifiers.alt = alt;
        return e;
    }
    ui::Point at(size_t index) const { return canvas->geometry().pointPosition(curve[index]); }

    std::vector<CurveControlPoint> curve{CurveControlPoint::make(200, 600), CurveControlPoint::make(1000, 1000),
                                         CurveControlPoint::make(5000, 800)};
    std::shared_ptr<SpectralCanvasView> canvas = std::make_shared<SpectralCanvasView>(curve, 99);
    int changes = 0;
};

// --- Pointer input ---------------------------------------------------------------------------

TEST_F(SpectralCanvasViewTest, PressDragAndReleaseMoveAPointAndReportEachChange) {
    const ui::Point target{canvas->geometry().xOfFrequency(2000.0f), 308.5};
    EXPECT_TRUE(canvas->pointerDown(event(at(1))));
    canvas->pointerDragged(event(target));
    canvas->pointerUp(event(target));
    EXPECT_NEAR(curve[1].freq, 2000.0f, 1.0f);
    EXPECT_FLOAT_EQ(curve[1].delay, 1500.0f);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(canvas->editor().activePointID());
    const auto withButton = [&](ui::Point location, int button) {
        ui::PointerEvent e = event(location);
        e.button = button;
        return e;
    };
    EXPECT_FALSE(canvas->pointerDown(withButton(at(1), 2))) << "the middle button edits nothing";
    // A right-click off the points takes its gesture and changes nothing; on a point it deletes.
    const ui::Point empty{canvas->geometry().xOfFrequency(500.0f), 100.0};
    EXPECT_TRUE(canvas->pointerDown(withButton(empty, 3)));
    canvas->pointerDragged(withButton(at(1), 3));
    canvas->pointerUp(withButton(at(1), 3));
    EXPECT_EQ(curve.size(), 3u);
    EXPECT_EQ(changes, 2);
}

TEST_F(SpectralCanvasViewTest, DoubleClickDeletesWithoutStartingADrag) {
    const UUID doomed = curve[1].id;
    // The first press of the double click picks the point; its release ends that drag.
    canvas->pointerDown(event(at(1)));
    canvas->pointerUp(event(at(1)));
    const ui::Point where = at(1);
    canvas->pointerDown(event(where, 2));
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_NE(curve[0].id, doomed);
    EXPECT_NE(curve[1].id, doomed);
    // The rest of the second click drags nothing and adds nothing.
    canvas->pointerDragged(event({where.x, 100.0}, 2));
    canvas->pointerUp(event({where.x, 430.0}, 2));
    EXPECT_EQ(curve.size(), 2u);
    EXPECT_EQ(changes, 2);
}

TEST_F(SpectralCanvasViewTest, AltPressDeletesThePointUnderThePointer) {
    canvas->pointerDown(event(at(2), 1, true));
    canvas->pointerUp(event(at(2), 1, true));
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[1].freq, 1000.0f);
    EXPECT_EQ(changes, 1);
}

// --- Drawing ---------------------------------------------------------------------------------

TEST_F(SpectralCanvasViewTest, ActiveHandleRingIsRedOnlyWhileReleaseWouldDelete) {
    const double x = at(1).x;
    canvas->pointerDown(event(at(1)));
    // Far right: the point stops below its upper neighbour, clear of the tooltip at the pointer.
    canvas->pointerDragged(event({880.0, 425.0}));
    const ui::Point dragged = at(1);
    ASSERT_EQ(curve[1].freq, 4999.0f);
    EXPECT_EQ(Image(*canvas).at(dragged.x, dragged.y), pixelOf(kDeleteRingRed)) << "over the bottom zone";

    canvas->pointerDragged(event({x, 209.0}));
    EXPECT_EQ(Image(*canvas).at(x, 209.0), pixelOf(MirelCurveConstants::accentPink)) << "dragged back above it";
    const Pixel idleRing = Image(*canvas).at(at(0).x, at(0).y);
    EXPECT_EQ(idleRing, pixelOf(MirelCurveConstants::accentCyan)) << "a point not being dragged";

    canvas->pointerUp(event({x, 209.0}));
    EXPECT_EQ(Image(*canvas).at(x, 209.0), pixelOf(MirelCurveConstants::accentCyan)) << "after the release";
}

/// One handle in the top-left corner: nothing but background, grid and tint in the plot.
class SpectralCanvasTintTest : public SpectralCanvasViewTest {
protected:
    SpectralCanvasTintTest() { curve = {CurveControlPoint::make(20, 0)}; }
    Pixel plotPixel(double x) { return Image(*canvas).at(x, 250.0); }
};

TEST_F(SpectralCanvasTintTest, SteadyBinsTintCyanOnsetBinsAmberTheMiddleNothing) {
    const double x = 281.0; // between the grid lines
    const Pixel base = plotPixel(x);
    struct Case {
        std::optional<std::vector<float>> data;
        Colour tint;
        double opacity;
    };
    const Case cases[] = {
        {std::vector<float>(1025, 1.0f), MirelCurveConstants::accentCyan, 0.08},
        {std::vector<float>(1025, 0.0f), MirelCurveConstants::accentAmber, 0.08},
        {std::vector<float>(1025, 0.8f), MirelCurveConstants::accentCyan, 0.04},
        {std::vector<float>(1025, 0.5f), {}, 0.0},
        {std::vector<float>{}, {}, 0.0},
    };
    for (const Case& c : cases) {
        canvas->inputs.classificationData = c.data;
        const Pixel tinted = plotPixel(x);
        const Pixel tint = pixelOf(c.tint);
        const auto blend = [&](int from, int to) { return from + (to - from) * c.opacity; };
        expectNear(tinted, blend(base.r, tint.r), blend(base.g, tint.g), blend(base.b, tint.b), 1.0, "tint");
    }
}

TEST_F(SpectralCanvasTintTest, FirstColumnsReadBinZero) {
    std::vector<float> data(1025, 0.5f);
    data[0] = 1.0f; // 20 Hz to about 21.5 Hz: the columns at x = 44, 48 and 52
    const Pixel base = plotPixel(54.0);
    canvas->inputs.classificationData = data;
    EXPECT_GT(plotPixel(54.0).g, base.g);
    EXPECT_EQ(plotPixel(58.0), plotPixel(58.0 + 40.0)) << "from x = 56 on the columns read bin 1";
    EXPECT_EQ(plotPixel(58.0), base);
}

TEST_F(SpectralCanvasTintTest, GridLinesAtTheirFrequenciesAndDelays) {
    const CanvasGeometry geometry = canvas->geometry();
    const Image image(*canvas);
    // A line of width 1 spreads over at most two pixels; over three pixels across it, the white
    // it adds sums to its opacity times the headroom above the background.
    const auto addedWhite = [&](ui::Point across, bool vertical, Pixel base) {
        const int ix = int(std::floor(across.x)), iy = int(std::floor(across.y));
        int sum = 0;
        for (int d = -1; d <= 1; ++d) sum += brightness(vertical ? image.at(ix + d, iy) : image.at(ix, iy + d)) - brightness(base);
        return sum / double(3 * 255 - brightness(base));
    };
    struct Mark {
        float value;
        double opacity;
    };
    const double row = 280.0;
    const Pixel rowBase = image.at(290.0, row);
    for (const Mark m : {Mark{50, 0.09}, Mark{100, 0.18}, Mark{200, 0.09}, Mark{500, 0.09}, Mark{1000, 0.18},
                         Mark{2000, 0.09}, Mark{5000, 0.09}, Mark{10000, 0.18}}) {
        EXPECT_NEAR(addedWhite({geometry.xOfFrequency(m.value), row}, true, rowBase), m.opacity, 0.015)
            << m.value << " Hz";
    }
    const double column = 700.0, margin = 895.0; // nothing is drawn right of the plot
    for (const Mark m : {Mark{250, 0.09}, Mark{500, 0.09}, Mark{750, 0.09}, Mark{1000, 0.18}, Mark{1500, 0.09},
                         Mark{2000, 0.18}}) {
        const double y = geometry.yOfDelay(m.value);
        EXPECT_NEAR(addedWhite({column, y}, false, image.at(margin, y)), m.opacity, 0.015) << m.value << " ms";
    }
    EXPECT_EQ(image.at(290.0, row), image.at(400.0, row)) << "no line between the marks";
    EXPECT_EQ(image.at(column, 180.0), image.at(margin, 180.0)) << "no line between the marks";
}

} // namespace
} // namespace mirel
