// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/ParticleSprites.h"

#include "ui/DirectPixels.h"

#include <cairo.h>

#include <cmath>
#include <optional>

namespace mirel {

namespace {
constexpr double kHaloRadiusFactor = 2.5;
constexpr double kHaloOpacity = 0.12;
constexpr double kRadiusStepsPerPoint = 16.0;
/// Sub-pixel places per device pixel and axis: the centre lies within an eighth of a pixel of
/// where the particle is.
constexpr int kOffsetsPerPixel = 4;
constexpr int kOffsetsPerStep = kOffsetsPerPixel * kOffsetsPerPixel;
/// Room around the halo for its anti-aliased edge and the sub-pixel offset, in device pixels.
constexpr double kSpriteMargin = 2.0;
/// The pixels DirectPixels blends at once.
constexpr int kPixelsPerGroup = 4;

double pixelScale(cairo_t* context) {
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    return std::abs(matrix.xx);
}

/// Half the side of a sprite image in device pixels; the particle's centre lies this far (plus
/// its sub-pixel offset) from the image's corner.
double spriteHalfSide(double radius, double scale) { return std::ceil(kHaloRadiusFactor * radius * scale + kSpriteMargin); }
} // namespace

/// Which image draws a particle, and the device pixel its top-left corner goes on.
struct ParticleSprites::Placement {
    size_t step;
    int offsetX;
    int offsetY;
    double left;
    double top;

    size_t index() const { return step * kOffsetsPerStep + size_t(offsetY * kOffsetsPerPixel + offsetX); }
    double radius() const { return double(step) / kRadiusStepsPerPoint; }
};

ParticleSprites::~ParticleSprites() { clear(); }

double ParticleSprites::reach(double radius) { return kHaloRadiusFactor * radius + kSpriteMargin; }

void ParticleSprites::clear() {
    for (const Sprite& each : mSprites)
        if (each.pattern) cairo_pattern_destroy(each.pattern);
    mSprites.clear();
}

const ParticleSprites::Sprite& ParticleSprites::sprite(const Placement& placement, double scale) {
    if (scale != mScale) {
        clear();
        mScale = scale;
    }
    const size_t index = placement.index();
    if (index >= mSprites.size()) mSprites.resize(index + 1);
    if (mSprites[index].pattern) return mSprites[index];
    const double radius = placement.radius() * scale;
    const double half = spriteHalfSide(placement.radius(), scale);
    const double centreX = half + double(placement.offsetX) / kOffsetsPerPixel;
    const double centreY = half + double(placement.offsetY) / kOffsetsPerPixel;
    const int side = int(2.0 * half) + 1;
    // As wide as whole groups of the pixels blended at once (see DirectPixels.h), the columns
    // past the side left clear: a group cut short is blended pixel by pixel, several times slower.
    const int width = (side + kPixelsPerGroup - 1) / kPixelsPerGroup * kPixelsPerGroup;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, width, side);
    cairo_t* context = cairo_create(image);
    cairo_set_source_rgba(context, 0.0, 0.0, 0.0, kHaloOpacity);
    cairo_arc(context, centreX, centreY, kHaloRadiusFactor * radius, 0.0, 2.0 * M_PI);
    cairo_fill(context);
    cairo_set_source_rgba(context, 0.0, 0.0, 0.0, 1.0);
    cairo_arc(context, centreX, centreY, radius, 0.0, 2.0 * M_PI);
    cairo_fill(context);
    cairo_destroy(context);
    cairo_surface_flush(image);
    mSprites[index] = {cairo_pattern_create_for_surface(image), cairo_image_surface_get_data(image),
                       cairo_image_surface_get_stride(image), width, side};
    cairo_surface_destroy(image); // the pattern holds it
    return mSprites[index];
}

void ParticleSprites::draw(ui::Graphics& graphics, std::span<const ParticleStamp> stamps) {
    cairo_t* context = graphics.native();
    const double scale = pixelScale(context);
    if (scale <= 0.0) return;
    std::optional<ui::DirectPixels> direct = ui::DirectPixels::of(context);
    // The sprites are made for the context's scale alone: a target with a scale of its own is
    // stamped through Cairo.
    if (direct && (direct->transform().scale.x != scale || direct->transform().scale.y != scale)) direct.reset();
    for (const ParticleStamp& particle : stamps) stamp(context, direct ? &*direct : nullptr, scale, particle);
    if (direct) direct->finish();
}

void ParticleSprites::stamp(cairo_t* context, ui::DirectPixels* direct, double scale, const ParticleStamp& particle) {
    if (particle.colour.a <= 0.0 || particle.radius <= 0.0) return;
    const auto step = size_t(std::lround(particle.radius * kRadiusStepsPerPoint));
    double x = particle.centre.x, y = particle.centre.y;
    if (direct) {
        const ui::Point pixel = direct->transform().apply(particle.centre);
        x = pixel.x;
        y = pixel.y;
    } else {
        cairo_user_to_device(context, &x, &y);
    }
    // The centre in whole quarters of a device pixel, split into the pixel and the quarter.
    const double half = spriteHalfSide(double(step) / kRadiusStepsPerPoint, scale);
    const double quartersX = std::round(x * kOffsetsPerPixel), quartersY = std::round(y * kOffsetsPerPixel);
    const double pixelX = std::floor(quartersX / kOffsetsPerPixel), pixelY = std::floor(quartersY / kOffsetsPerPixel);
    const Placement placement{step, int(quartersX - pixelX * kOffsetsPerPixel), int(quartersY - pixelY * kOffsetsPerPixel),
                              pixelX - half, pixelY - half};
    const Sprite& image = sprite(placement, scale);
    const ui::Colour& colour = particle.colour;
    if (direct) {
        const int left = int(placement.left), top = int(placement.top);
        direct->blendMask(image.coverage, image.stride, {left, top, left + image.width, top + image.height},
                          ui::PremultipliedColour::of(colour));
        return;
    }
    // Stamped in device space, so that the image's pixels land on the surface's pixels as they are.
    cairo_matrix_t place;
    cairo_matrix_init_translate(&place, -placement.left, -placement.top);
    cairo_pattern_set_matrix(image.pattern, &place);
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_set_source_rgba(context, colour.r, colour.g, colour.b, colour.a);
    cairo_mask(context, image.pattern);
    cairo_restore(context);
}

} // namespace mirel
