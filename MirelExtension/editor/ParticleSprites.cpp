// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ParticleSprites.h"

#include <cairo.h>

#include <cmath>

namespace mirel {

namespace {
constexpr double kHaloRadiusFactor = 2.5;
constexpr double kHaloOpacity = 0.12;
constexpr double kRadiusStepsPerPoint = 16.0;
/// Room around the halo for its anti-aliased edge and the sub-pixel placement.
constexpr double kSpriteMargin = 1.0;

double pixelScale(cairo_t* context) {
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    return std::abs(matrix.xx);
}

double spriteHalfSide(double radius) { return kHaloRadiusFactor * radius + kSpriteMargin; }
} // namespace

ParticleSprites::~ParticleSprites() { clear(); }

void ParticleSprites::clear() {
    for (cairo_surface_t* each : mSprites)
        if (each) cairo_surface_destroy(each);
    mSprites.clear();
}

cairo_surface_t* ParticleSprites::sprite(size_t step, double scale) {
    if (scale != mScale) {
        clear();
        mScale = scale;
    }
    if (step >= mSprites.size()) mSprites.resize(step + 1, nullptr);
    if (mSprites[step]) return mSprites[step];
    const double radius = double(step) / kRadiusStepsPerPoint;
    const double half = spriteHalfSide(radius);
    const int side = int(std::ceil(2.0 * half * scale));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, side, side);
    cairo_surface_set_device_scale(image, scale, scale);
    cairo_t* context = cairo_create(image);
    cairo_set_source_rgba(context, 0.0, 0.0, 0.0, kHaloOpacity);
    cairo_arc(context, half, half, kHaloRadiusFactor * radius, 0.0, 2.0 * M_PI);
    cairo_fill(context);
    cairo_set_source_rgba(context, 0.0, 0.0, 0.0, 1.0);
    cairo_arc(context, half, half, radius, 0.0, 2.0 * M_PI);
    cairo_fill(context);
    cairo_destroy(context);
    cairo_surface_flush(image);
    mSprites[step] = image;
    return image;
}

void ParticleSprites::draw(ui::Graphics& graphics, ui::Point centre, double radius, ui::Colour colour) {
    if (colour.a <= 0.0 || radius <= 0.0) return;
    cairo_t* context = graphics.native();
    const auto step = size_t(std::lround(radius * kRadiusStepsPerPoint));
    cairo_surface_t* image = sprite(step, pixelScale(context));
    const double half = spriteHalfSide(double(step) / kRadiusStepsPerPoint);
    cairo_set_source_rgba(context, colour.r, colour.g, colour.b, colour.a);
    cairo_mask_surface(context, image, centre.x - half, centre.y - half);
}

} // namespace mirel
