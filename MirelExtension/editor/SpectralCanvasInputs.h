// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "KernelConstants.h"

#include <functional>
#include <optional>
#include <vector>

namespace mirel {

/// What the owner of the spectral canvas tells it besides the curve; the owner updates these
/// whenever the parameters or the classification snapshot change.
struct SpectralCanvasInputs {
    SpectralMode mode = SpectralMode::delay;
    float lfoRate = 0.0f;      ///< hertz
    float lfoDepth = 0.0f;     ///< 0 to 1 (the parameter's percent / 100)
    float scatterSpeed = 0.0f; ///< 0 to 1 (the parameter's percent / 100)
    /// Called after every change the canvas makes to the curve.
    std::function<void()> onCurveChanged;
    /// The latest classification snapshot: per bin, 1 steady, 0 onset after onset.
    std::optional<std::vector<float>> classificationData;
};

} // namespace mirel
