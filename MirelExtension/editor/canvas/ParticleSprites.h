// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A particle's look (a faint halo of 2.5 times its radius under a bright core disc) kept as
// small coverage images, one per radius step and sub-pixel offset, stamped in the particle's
// colour: one small composite per particle instead of two anti-aliased path fills. The radius
// is rounded to a sixteenth of a point, the halo's own opacity folds into the image. Each image
// is drawn for its place within a device pixel (in quarters of a pixel) and stamped on whole
// device pixels: an image placed between pixels would be resampled, which costs several times
// the copy. Where the target's pixels can be written directly, the stamps are blended into them
// without a Cairo composite each (see DirectPixels.h).

#include "ui/Graphics.h"

#include <span>
#include <vector>

typedef struct _cairo_pattern cairo_pattern_t;

namespace mirel {

namespace ui {
class DirectPixels;
}

/// One particle to draw: centred at `centre`, of core radius `radius`, in `colour` (its alpha is
/// the particle's brightness).
struct ParticleStamp {
    ui::Point centre;
    double radius;
    ui::Colour colour;
};

class ParticleSprites {
public:
    ParticleSprites() = default;
    ~ParticleSprites();
    ParticleSprites(const ParticleSprites&) = delete;
    ParticleSprites& operator=(const ParticleSprites&) = delete;

    /// Draws the particles in their order.
    void draw(ui::Graphics& graphics, std::span<const ParticleStamp> stamps);
    /// How far from its centre a particle of core radius `radius` paints, in points: its halo
    /// and, at one pixel per point or more, the halo's anti-aliased edge and the rounding of the
    /// centre to a quarter pixel.
    static double reach(double radius);

private:
    struct Placement;
    /// One image, with what stamping it reads kept beside it: looking it up in Cairo's objects
    /// for every stamp costs more than the stamp (they lie all over memory).
    struct Sprite {
        cairo_pattern_t* pattern = nullptr;
        const unsigned char* coverage = nullptr;
        int stride = 0;
        int width = 0;
        int height = 0;
    };
    const Sprite& sprite(const Placement& placement, double scale);
    void stamp(cairo_t* context, ui::DirectPixels* direct, double scale, const ParticleStamp& particle);
    void clear();

    /// By radius step and sub-pixel offset, without a pattern until first used: the images,
    /// kept so that a stamp only moves one instead of making one.
    std::vector<Sprite> mSprites;
    double mScale = 0.0;
};

} // namespace mirel
