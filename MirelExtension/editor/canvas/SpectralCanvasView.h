// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The large area of the editor on which the user draws the delay curve over the particle
// swarm and the classification tint. The owner keeps the curve list and the inputs current,
// and calls `advanceFrame` once per display frame.

#include "editor/canvas/CanvasAnimation.h"
#include "editor/canvas/CanvasCurveEditor.h"
#include "editor/canvas/CanvasGeometry.h"
#include "plugin/CurveControlPoint.h"
#include "editor/canvas/SpectralCanvasDrawing.h"
#include "editor/canvas/SpectralCanvasInputs.h"
#include "ui/View.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirel {

class SpectralCanvasView : public ui::View {
public:
    /// `curve` is the owner's list; it must outlive the view. The particles' random values come
    /// from `particleSeed`.
    SpectralCanvasView(std::vector<CurveControlPoint>& curve, uint32_t particleSeed);

    /// Set by the owner whenever the parameters or the snapshot change.
    SpectralCanvasInputs inputs;

    /// One display frame: advances the animation to `seconds` (the event loop's monotonic
    /// clock, as the frame callback receives it) and asks for the part it moves to be drawn
    /// again.
    void advanceFrame(double seconds);

    CanvasGeometry geometry() const { return {bounds().size()}; }
    const CanvasCurveEditor& editor() const { return mEditor; }
    const CanvasAnimation& animation() const { return mAnimation; }
    /// A pointer gesture is under way: from the press the canvas took to its release.
    bool isInGesture() const { return mInGesture; }

    void draw(ui::Graphics& graphics) override;
    /// The first press of a double click is an ordinary press: it picks (or adds) a point and
    /// its release ends that drag. The second press (clickCount 2) runs only the double-click
    /// deletion and takes the rest of its gesture without dragging, so a double click on a
    /// point deletes it, and one on empty space adds a point and removes it again. A right-click
    /// deletes the point under the pointer and does nothing elsewhere; its gesture drags nothing.
    bool pointerDown(const ui::PointerEvent& event) override;
    void pointerDragged(const ui::PointerEvent& event) override;
    void pointerUp(const ui::PointerEvent& event) override;

private:
    void curveChanged();
    CanvasFrame canvasFrame();
    const AnimatedArea& measureAnimation();
    /// A digest of all the animated area depends on: the canvas's size, the curve, the LFO's
    /// phase and depth, and the animation's time (the particles move only when it does).
    uint64_t animationState() const;

    struct MeasuredAnimation {
        uint64_t state;
        AnimatedArea area;
    };

    std::vector<CurveControlPoint>& mCurve;
    CanvasCurveEditor mEditor;
    CanvasAnimation mAnimation;
    CanvasLayers mLayers;
    bool mDrawn = false;
    std::optional<AnimatedArea> mShownAnimation; ///< where the animation painted in the last drawing
    std::optional<MeasuredAnimation> mMeasured; ///< the last measure of the animated area
    bool mDragging = false; ///< the gesture under way is a drag, not the tail of a double click
    bool mInGesture = false;
};

} // namespace mirel
