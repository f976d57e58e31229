// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// One frame of the spectral canvas, back to front: background gradient, grid, classification
// tint, the area under the curve, the curve, the particles, the handles, the axis labels and
// the drag tooltip.

#include "editor/canvas/CanvasAnimation.h"
#include "editor/canvas/CanvasCurveEditor.h"
#include "editor/canvas/CanvasGeometry.h"
#include "plugin/CurveControlPoint.h"
#include "ui/Geometry.h"
#include "ui/Graphics.h"
#include "ui/LayerCache.h"
#include "ui/LayeredStroke.h"
#include "editor/canvas/ParticleSprites.h"
#include "ui/ScanlineFill.h"
#include "editor/canvas/SpectralCanvasInputs.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace mirel {

/// The ring of the dragged point while releasing it would delete it.
inline constexpr ui::Colour kDeleteRingRed{255.0 / 255.0, 59.0 / 255.0, 48.0 / 255.0, 1.0};

/// What the canvas keeps between frames to draw them quickly: the background with the grid and
/// the classification tint over the underlay if there is one (which change with the canvas's
/// size, the snapshot and the underlay), the axis labels and the gradient under the curve
/// (which change only with the size); the buffers of the background's and the area's rows, the
/// curve's stroke mask and the particles' images.
struct CanvasLayers {
    ui::LayerCache backgroundAndGrid;
    ui::ScanlineFill backgroundRows;
    ui::LayerCache labels;
    ui::LayerCache areaShade;
    ui::ScanlineFill areaRows;
    ui::LayeredStroke curve;
    ParticleSprites particles;
    std::vector<ParticleStamp> particleStamps; ///< the frame's particles, kept for the room
    std::vector<std::unique_ptr<ui::LayerCache>> handles; // one per control point, by index
};

struct CanvasFrame {
    CanvasGeometry geometry;
    const std::vector<CurveControlPoint>& curve;
    const SpectralCanvasInputs& inputs;
    const CanvasCurveEditor& editor;
    const CanvasAnimation& animation;
    CanvasLayers& layers;
};

void drawSpectralCanvas(ui::Graphics& graphics, const CanvasFrame& frame);

/// The part of the canvas that moves from frame to frame: the curve with its glow (the top edge
/// of the area under it lies within) and the particles with their halos; nothing while there is
/// no curve to draw. The rest of a frame (background, the area below the curve, handles, labels)
/// looks the same in the next frame unless the curve, the inputs or the editing state change.
/// It is kept in columns side by side across the canvas, each with the bounds of what moves in
/// it: a curve that rises or falls across the canvas moves within a narrow band in each column,
/// far less than the bounds of it all, and only those bands are drawn again.
struct AnimatedArea {
    static constexpr size_t kColumns = 8;
    double columnWidth = 0.0; ///< in points, from the canvas's left edge
    std::array<std::optional<ui::Rect>, kColumns> columns;

    /// Takes in what `painted` covers, column by column.
    void add(ui::Rect painted);
    /// Takes in another measure's columns (of the same width).
    void include(const AnimatedArea& other);
};

AnimatedArea animatedArea(const CanvasFrame& frame);

/// The drag tooltip's box for text of `textSize`: centred 24 points above the pointer, kept
/// wholly inside the canvas.
ui::Rect tooltipBox(ui::Size textSize, ui::Point pointer, ui::Size canvas);

/// Canvas positions of the points in ascending frequency (stable for equal frequencies).
std::vector<ui::Point> sortedPositions(const std::vector<CurveControlPoint>& curve, const CanvasGeometry& geometry);

} // namespace mirel
