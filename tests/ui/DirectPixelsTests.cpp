// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Drawing straight into an image's pixels: blends that give Cairo's pixels for every coverage
// and opacity, writes that stay inside the clip, and the cases left to Cairo; the row-by-row
// fill of a path, inside by the pixels' centres, in each row's colour.
#include "ui/DirectPixels.h"
#include "ui/ScanlineFill.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

using namespace mirel;
using mirel::test::Image;
using mirel::test::Pixel;

namespace {

constexpr int kCoverages = 256;
constexpr int kRows = 4;

/// An image of varied, partly transparent pixels: every coverage over every kind of pixel below.
std::unique_ptr<Image> variedImage() {
    auto image = std::make_unique<Image>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCoverages, kRows));
    cairo_t* context = cairo_create(image->surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, 0.0, kCoverages, kRows);
    cairo_pattern_add_color_stop_rgba(gradient, 0.0, 0.9, 0.1, 0.4, 1.0);
    cairo_pattern_add_color_stop_rgba(gradient, 0.5, 0.2, 0.8, 0.3, 0.5);
    cairo_pattern_add_color_stop_rgba(gradient, 1.0, 0.1, 0.3, 0.9, 0.9);
    cairo_set_source(context, gradient);
    cairo_paint(context);
    cairo_pattern_destroy(gradient);
    cairo_destroy(context);
    return image;
}

/// Coverage x in column x of every row.
std::vector<unsigned char> rampMask(int stride) {
    std::vector<unsigned char> mask(size_t(stride) * kRows);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCoverages; ++x) mask[size_t(y * stride + x)] = static_cast<unsigned char>(x);
    return mask;
}

int largestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Pixel p = a.at(x, y), q = b.at(x, y);
            for (const int d : {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}) largest = std::max(largest, std::abs(d));
        }
    return largest;
}

TEST(DirectPixels, BlendsAsCairoForEveryCoverageAndOpacity) {
    for (const ui::Colour colour : {ui::Colour{0.0, 0.86, 1.0, 1.0}, ui::Colour{1.0, 0.2, 0.5, 0.37},
                                    ui::Colour{0.3, 0.7, 0.1, 0.02}}) {
        SCOPED_TRACE(colour.a);
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, kCoverages);
        std::vector<unsigned char> ramp = rampMask(stride);
        for (const bool throughMask : {true, false}) {
            SCOPED_TRACE(throughMask ? "through a mask" : "a span");
            const auto direct = variedImage(), cairo = variedImage();
            cairo_t* context = cairo_create(direct->surface);
            cairo_rectangle(context, 0.0, 0.0, kCoverages, kRows);
            cairo_clip(context);
            std::optional<ui::DirectPixels> pixels = ui::DirectPixels::of(context);
            ASSERT_TRUE(pixels);
            for (int row = 0; row < kRows && !throughMask; ++row)
                pixels->blendSpan(row, 0, kCoverages, ui::PremultipliedColour::of(colour));
            if (throughMask)
                pixels->blendMask(ramp.data(), stride, {0, 0, kCoverages, kRows}, ui::PremultipliedColour::of(colour));
            pixels->finish();
            cairo_destroy(context);

            context = cairo_create(cairo->surface);
            cairo_set_source_rgba(context, colour.r, colour.g, colour.b, colour.a);
            if (throughMask) {
                cairo_surface_t* mask = cairo_image_surface_create_for_data(ramp.data(), CAIRO_FORMAT_A8, kCoverages, kRows, stride);
                cairo_mask_surface(context, mask, 0.0, 0.0);
                cairo_surface_destroy(mask);
            } else {
                cairo_paint(context);
            }
            cairo_destroy(context);
            EXPECT_LE(largestDifference(*direct, *cairo), 1);
        }
    }
}

TEST(DirectPixels, WritesOnlyInsideTheClipAndLeavesOtherClipsAndOperatorsToCairo) {
    const auto image = variedImage(), untouched = variedImage();
    cairo_t* context = cairo_create(image->surface);
    cairo_scale(context, 2.0, 2.0);
    cairo_rectangle(context, 10.0, 0.0, 5.0, 1.0); // device columns 20 to 30, rows 0 and 1
    cairo_rectangle(context, 40.0, 1.0, 10.0, 1.0); // columns 80 to 100, rows 2 and 3
    cairo_clip(context);
    std::optional<ui::DirectPixels> pixels = ui::DirectPixels::of(context);
    ASSERT_TRUE(pixels);
    for (int row = 0; row < kRows; ++row) pixels->blendSpan(row, 0, kCoverages, ui::PremultipliedColour::of({1.0, 1.0, 1.0, 1.0}));
    pixels->finish();
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCoverages; ++x) {
            const bool inside = y < 2 ? (x >= 20 && x < 30) : (x >= 80 && x < 100);
            const Pixel p = image->at(x, y), q = untouched->at(x, y);
            EXPECT_EQ(inside ? 255 : q.a, p.a) << x << ", " << y;
        }

    cairo_reset_clip(context);
    cairo_rectangle(context, 10.25, 0.0, 5.0, 1.0); // between device pixels
    cairo_clip(context);
    EXPECT_FALSE(ui::DirectPixels::of(context));
    cairo_reset_clip(context);
    cairo_arc(context, 10.0, 1.0, 1.0, 0.0, 6.0);
    cairo_clip(context);
    EXPECT_FALSE(ui::DirectPixels::of(context)) << "a path";
    cairo_reset_clip(context);
    cairo_rectangle(context, 0.0, 0.0, 10.0, 1.0);
    cairo_clip(context);
    EXPECT_TRUE(ui::DirectPixels::of(context));
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    EXPECT_FALSE(ui::DirectPixels::of(context));
    cairo_destroy(context);
}

// A triangle with its apex up, a square whose overlap with it winds twice and a square apart from
// it, at two pixels per point: a pixel is filled, once, when its centre is inside, in its row's
// colour.
TEST(ScanlineFill, FillsThePixelsWhoseCentresAreInsideInTheirRowsColour) {
    ui::ScanlineFill fill;
    ui::Path shape;
    shape.moveTo({20.0, 5.0}).lineTo({30.0, 25.0}).lineTo({10.0, 25.0}).close();
    shape.addRect({18.0, 18.0, 4.0, 4.0});
    shape.addRect({32.0, 10.0, 4.0, 4.0});
    const auto rowColour = [](double y) { return ui::Colour{1.0, 1.0, 1.0, y / 50.0}; };
    bool drawn = false;
    const auto image = mirel::test::render(
        [&](ui::Graphics& g) { drawn = fill.fill(g, shape, rowColour); }, {40.0, 30.0}, 2.0);
    ASSERT_TRUE(drawn);
    const auto inside = [](double x, double y) {
        return (y > 5.0 && y < 25.0 && std::abs(x - 20.0) < (y - 5.0) / 2.0) ||
               (x > 32.0 && x < 36.0 && y > 10.0 && y < 14.0);
    };
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            const double px = (x + 0.5) / 2.0, py = (y + 0.5) / 2.0;
            const int expected = inside(px, py) ? int(ui::PremultipliedColour::of(rowColour(py)).a) : 0;
            ASSERT_EQ(image->at(x, y).a, expected) << x << ", " << y;
        }

    const auto clipped = mirel::test::render(
        [&](ui::Graphics& g) {
            g.clip(ui::Path().addCircle({20.0, 15.0}, 5.0));
            drawn = fill.fill(g, shape, rowColour);
        },
        {40.0, 30.0});
    EXPECT_FALSE(drawn) << "a clip that is not whole pixels is left to Cairo";
}

} // namespace
