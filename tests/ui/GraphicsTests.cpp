// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Drawing checked on offscreen pixels, where a wrong coordinate, colour or scale would show.
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace mirel;
using mirel::test::Pixel;
using mirel::test::render;

namespace {

constexpr ui::Colour red{1.0, 0.0, 0.0, 1.0};
constexpr ui::Colour blue{0.0, 0.0, 1.0, 1.0};
constexpr ui::Colour white{1.0, 1.0, 1.0, 1.0};

bool isTransparent(Pixel p) { return p.a == 0; }

/// How many pixels of the image are drawn at all, and whether any lies outside `box`.
struct Coverage {
    int inside = 0;
    int outside = 0;
};

Coverage coverage(const test::Image& image, ui::Rect box) {
    Coverage result;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isTransparent(image.at(x, y))) (box.contains({x + 0.5, y + 0.5}) ? result.inside : result.outside)++;
    return result;
}

} // namespace

TEST(Graphics, FilledRectHasItsColourAndSharpEdges) {
    const auto image = render([](ui::Graphics& g) { g.fill(ui::Path().addRect({10, 20, 30, 40}), red); }, {64, 64});
    const Pixel inside = image->at(10, 20);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(inside.a, 255);
    EXPECT_EQ(image->at(39, 59).r, 255);
    EXPECT_TRUE(isTransparent(image->at(9, 20)));
    EXPECT_TRUE(isTransparent(image->at(40, 20)));
    EXPECT_TRUE(isTransparent(image->at(10, 19)));
    EXPECT_TRUE(isTransparent(image->at(10, 60)));
}

TEST(Graphics, ScaleTwoDoublesThePixelSize) {
    const auto image = render([](ui::Graphics& g) { g.fill(ui::Path().addRect({10, 20, 30, 40}), red); }, {64, 32 + 32},
                              2.0);
    EXPECT_EQ(image->width(), 128);
    EXPECT_EQ(image->height(), 128);
    EXPECT_EQ(image->at(20, 40).r, 255);
    EXPECT_EQ(image->at(79, 119).r, 255);
    EXPECT_TRUE(isTransparent(image->at(19, 40)));
    EXPECT_TRUE(isTransparent(image->at(80, 40)));
}

TEST(Graphics, LinearGradientRunsFromFirstToLastStop) {
    const auto image = render(
        [](ui::Graphics& g) {
            g.fillLinearGradient(ui::Path().addRect({0, 0, 100, 10}), {0, 0}, {100, 0}, {{0.0, red}, {1.0, blue}});
        },
        {100, 10});
    const Pixel left = image->at(0, 5);
    const Pixel middle = image->at(50, 5);
    const Pixel right = image->at(99, 5);
    EXPECT_GT(left.r, 245);
    EXPECT_LT(left.b, 10);
    EXPECT_GT(right.b, 245);
    EXPECT_LT(right.r, 10);
    // Blended in gamma-encoded colour: the middle is an even mix of the encoded values.
    EXPECT_NEAR(middle.r, 127, 4);
    EXPECT_NEAR(middle.b, 127, 4);
}

TEST(Graphics, RadialGradientRunsOutwardsFromTheCentre) {
    const auto image = render(
        [](ui::Graphics& g) {
            g.fillRadialGradient(ui::Path().addRect({0, 0, 100, 100}), {50, 50}, 0.0, 50.0, {{0.0, white}, {1.0, red}});
        },
        {100, 100});
    const Pixel centre = image->at(50, 50);
    const Pixel rim = image->at(99, 50);
    EXPECT_GT(centre.g, 240);
    EXPECT_LT(rim.g, 10);
    EXPECT_EQ(rim.r, 255);
}

TEST(Graphics, StrokedCircleInksItsRingOnly) {
    const auto image = render(
        [](ui::Graphics& g) { g.stroke(ui::Path().addCircle({50, 50}, 30), blue, {4.0}); }, {100, 100});
    for (const double angle : {0.0, 0.8, 2.0, 3.3, 4.7}) {
        const int x = static_cast<int>(std::lround(50 + 30 * std::cos(angle)));
        const int y = static_cast<int>(std::lround(50 + 30 * std::sin(angle)));
        EXPECT_GT(image->at(x, y).b, 200) << "angle " << angle;
    }
    EXPECT_TRUE(isTransparent(image->at(50, 50)));
    EXPECT_TRUE(isTransparent(image->at(50, 50 - 36)));
    EXPECT_TRUE(isTransparent(image->at(50 + 24, 50)));
}

TEST(Graphics, SmoothRoundedRectStaysInsideItsRectAndRoundsItsCorners) {
    const ui::Rect rect{10, 10, 80, 60};
    const auto image = render([&](ui::Graphics& g) { g.fill(ui::Path().addRoundedRect(rect, 12), red); }, {100, 80});
    const Coverage ink = coverage(*image, rect);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_TRUE(isTransparent(image->at(10, 10)));      // the corner is cut away
    EXPECT_TRUE(isTransparent(image->at(89, 69)));
    EXPECT_EQ(image->at(50, 10).a, 255);                // the straight edges reach the rect
    EXPECT_EQ(image->at(10, 40).a, 255);
    EXPECT_EQ(image->at(20, 20).a, 255);                // well inside the corner curve
}

TEST(Graphics, TextDrawsInItsColourAndMeasuresWithStringAndSize) {
    const ui::Font font{14.0, ui::FontWeight::bold};
    const auto image = render(
        [&](ui::Graphics& g) { g.drawText("Mirel", {10, 20}, font, red, ui::TextAlign::leading); }, {100, 40});
    const Coverage ink = coverage(*image, {10, 0, 90, 40});
    EXPECT_GT(ink.inside, 40);
    EXPECT_EQ(ink.outside, 0);
    int opaqueRed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const Pixel p = image->at(x, y);
            if (p.a == 255) {
                EXPECT_EQ(p.r, 255);
                EXPECT_EQ(p.g + p.b, 0);
                ++opaqueRed;
            }
        }
    EXPECT_GT(opaqueRed, 5);

}

class TextMeasure : public ::testing::Test {
protected:
    ~TextMeasure() override {
        cairo_destroy(mContext);
        cairo_surface_destroy(mScratch);
    }
    ui::Size measure(const char* text, ui::Font font) { return ui::Graphics(mContext).measureText(text, font); }

private:
    cairo_surface_t* mScratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* mContext = cairo_create(mScratch);
};

TEST_F(TextMeasure, GrowsWithStringSizeAndTracking) {
    const ui::Size short12 = measure("Hz", {12.0});
    EXPECT_GT(measure("Hz Hz Hz", {12.0}).width, 2.5 * short12.width);
    const ui::Size short24 = measure("Hz", {24.0});
    EXPECT_NEAR(short24.width, 2.0 * short12.width, 1.0);
    EXPECT_GT(short24.height, 1.8 * short12.height);
    EXPECT_GT(measure("Hz", {12.0, ui::FontWeight::regular, false, 3.0}).width, short12.width + 2.5);
    EXPECT_EQ(measure("", {12.0}), (ui::Size{}));
}

TEST_F(TextMeasure, UppercasesAndUsesTheMonospacedDesign) {
    const ui::Font upper{12.0, ui::FontWeight::regular, false, 0.0, true};
    EXPECT_EQ(measure("mix 50%", upper), measure("MIX 50%", {12.0}));
    EXPECT_NE(measure("mix", upper), measure("mix", {12.0}));
    const ui::Font mono{12.0, ui::FontWeight::regular, true};
    EXPECT_DOUBLE_EQ(measure("iiii", mono).width, measure("WWWW", mono).width);
    EXPECT_LT(measure("iiii", {12.0}).width, measure("WWWW", {12.0}).width);
}

TEST(Graphics, SymbolsDrawInsideTheirBoxOnly) {
    const ui::Rect box{20, 10, 16, 16};
    for (const char* name : {"xmark", "chevron.down", "square.and.arrow.down"}) {
        const auto image = render([&](ui::Graphics& g) { g.drawSymbol(name, box, white, 2.0); }, {60, 40});
        const Coverage ink = coverage(*image, box);
        EXPECT_GT(ink.inside, 20) << name;
        EXPECT_EQ(ink.outside, 0) << name;
    }
    const auto unknown = render([&](ui::Graphics& g) { g.drawSymbol("gearshape", box, white); }, {60, 40});
    EXPECT_EQ(coverage(*unknown, box).inside, 0);
}

TEST(Graphics, SymbolsHaveTheirShapes) {
    // The xmark crosses the centre; the chevron's V and the tray's arrow do not reach a corner.
    const ui::Rect box{0, 0, 20, 20};
    const auto xmark = render([&](ui::Graphics& g) { g.drawSymbol("xmark", box, white, 2.0); }, {20, 20});
    const auto chevron = render([&](ui::Graphics& g) { g.drawSymbol("chevron.down", box, white, 2.0); }, {20, 20});
    const auto tray = render([&](ui::Graphics& g) { g.drawSymbol("square.and.arrow.down", box, white, 2.0); }, {20, 20});
    EXPECT_GT(xmark->at(10, 10).a, 100);
    EXPECT_GT(xmark->at(2, 2).a, 100);
    EXPECT_GT(chevron->at(10, 14).a, 100); // the V's bottom point
    EXPECT_TRUE(isTransparent(chevron->at(10, 5)));
    EXPECT_GT(tray->at(10, 18).a, 100);    // the tray's floor
    EXPECT_GT(tray->at(10, 5).a, 100);     // the arrow's shaft
    EXPECT_TRUE(isTransparent(tray->at(3, 3)));
}
