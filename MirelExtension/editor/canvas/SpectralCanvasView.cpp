// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/canvas/SpectralCanvasView.h"

#include "editor/canvas/SpectralCanvasDrawing.h"

namespace mirel {

namespace {
constexpr int kPrimaryButton = 1;
constexpr int kSecondaryButton = 3;
} // namespace

SpectralCanvasView::SpectralCanvasView(std::vector<CurveControlPoint>& curve, uint32_t particleSeed)
    : mCurve(curve), mEditor(curve, [this] { curveChanged(); }), mAnimation(particleSeed) {}

// Only the animation moves from one frame to the next: what it painted in the frame on screen
// is drawn again, and where it paints next. Every other change asks for the whole canvas.
void SpectralCanvasView::advanceFrame(double seconds) {
    mAnimation.advanceFrame(seconds, inputs);
    if (!mDrawn) return setNeedsDisplay(); // what the screen holds is not known yet
    AnimatedArea changed = measureAnimation();
    if (mShownAnimation) changed.include(*mShownAnimation);
    for (const std::optional<ui::Rect>& column : changed.columns)
        if (column) setNeedsDisplay(*column);
}

void SpectralCanvasView::draw(ui::Graphics& graphics) {
    drawSpectralCanvas(graphics, canvasFrame());
    mShownAnimation = measureAnimation();
    mDrawn = true;
}

// A frame is usually drawn in the state its `advanceFrame` measured: the measure is kept for it.
const AnimatedArea& SpectralCanvasView::measureAnimation() {
    const uint64_t state = animationState();
    if (!mMeasured || mMeasured->state != state) mMeasured = MeasuredAnimation{state, animatedArea(canvasFrame())};
    return mMeasured->area;
}

uint64_t SpectralCanvasView::animationState() const {
    uint64_t key = ui::layerKey(ui::kLayerKeySeed, bounds().size());
    key = ui::layerKey(ui::layerKey(key, mAnimation.lfoPhase()), mAnimation.lastTime());
    key = ui::layerKey(key, inputs.lfoDepth);
    for (const CurveControlPoint& point : mCurve) key = ui::layerKey(ui::layerKey(key, point.freq), point.delay);
    return key;
}

CanvasFrame SpectralCanvasView::canvasFrame() { return {geometry(), mCurve, inputs, mEditor, mAnimation, mLayers}; }

bool SpectralCanvasView::pointerDown(const ui::PointerEvent& event) {
    if (inputs.awaitingCurve) return false; // nothing to edit until the effect's curve is here
    if (event.button == kSecondaryButton) {
        mDragging = false;
        mInGesture = true;
        mEditor.deletePointAt(event.location, geometry());
        setNeedsDisplay();
        return true;
    }
    if (event.button != kPrimaryButton) return false;
    mInGesture = true;
    mDragging = event.clickCount == 1;
    if (mDragging)
        mEditor.dragChanged(event.location, event.modifiers.alt, geometry());
    else if (event.clickCount == 2)
        mEditor.deletePointAt(event.location, geometry());
    setNeedsDisplay();
    return true;
}

void SpectralCanvasView::pointerDragged(const ui::PointerEvent& event) {
    if (!mDragging) return;
    mEditor.dragChanged(event.location, event.modifiers.alt, geometry());
    setNeedsDisplay();
}

void SpectralCanvasView::pointerUp(const ui::PointerEvent& event) {
    if (mDragging) {
        mDragging = false;
        mEditor.dragEnded(event.location, geometry());
        setNeedsDisplay();
    }
    mInGesture = false;
    if (inputs.onEditFinished) inputs.onEditFinished();
}

void SpectralCanvasView::curveChanged() {
    if (inputs.onCurveChanged) inputs.onCurveChanged();
}

} // namespace mirel
