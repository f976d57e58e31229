// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/Graphics.h"
#include "kernel/KernelConstants.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mirel {

/// What the owner of the spectral canvas tells it besides the curve; the owner updates these
/// whenever the parameters or the classification snapshot change.
struct SpectralCanvasInputs {
    SpectralMode mode = SpectralMode::delay;
    /// The effect's curve has not arrived yet: the canvas says so quietly and takes no edits.
    bool awaitingCurve = false;
    float lfoRate = 0.0f;      ///< hertz
    float lfoDepth = 0.0f;     ///< 0 to 1 (the parameter's percent / 100)
    float scatterSpeed = 0.0f; ///< 0 to 1 (the parameter's percent / 100)
    /// Called after every change the canvas makes to the curve.
    std::function<void()> onCurveChanged;
    /// Called when a pointer gesture on the canvas ends (its release), after its last change:
    /// whatever it did to the curve is one finished edit.
    std::function<void()> onEditFinished;
    /// The latest classification snapshot: per bin, 1 steady, 0 onset after onset.
    std::optional<std::vector<float>> classificationData;
    /// What lies under the canvas, drawn in the canvas's coordinates and covering it opaquely,
    /// and a digest of it that changes whenever it does. With it the canvas keeps one opaque
    /// image of that and its own background, copied instead of blended every frame; without it
    /// the background is blended with whatever lies below. The underlay is given the canvas's
    /// background (a colour per row, y in the canvas's coordinates) and may lay it over itself in
    /// the same pass, which saves a pass over the whole image: it returns whether it did.
    std::function<bool(ui::Graphics&, const std::function<ui::Colour(double y)>& background)> drawUnderlay;
    uint64_t underlayKey = 0;
};

} // namespace mirel
