// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/controls/RotaryKnobView.h"

#include "editor/controls/ControlsStyle.h"
#include "editor/controls/KnobValueText.h"
#include "ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace mirel {

namespace {

/// How fast a drag or a wheel moves the value: at full speed, or a tenth with Shift held.
double speedFor(bool fine) { return fine ? RotaryKnobView::fineAdjustmentFactor : 1.0; }

struct Dial {
    ui::Point centre;
    double radius;
};

Dial dialIn(ui::Size area) {
    const double cx = area.width / 2.0;
    const double cy = area.height / 2.0;
    return {{cx, cy}, std::min(cx, cy) - 1.0};
}

void drawBody(ui::Graphics& g, const Dial& dial) {
    const double r = dial.radius;
    const ui::Point lit{dial.centre.x, dial.centre.y - 0.3 * r};
    g.fillRadialGradient(ui::Path().addCircle(dial.centre, r), lit, 0.0, 2.0 * r,
                         {{0.0, {0.15, 0.17, 0.22}}, {1.0, {0.08, 0.09, 0.13}}});
}

void drawFace(ui::Graphics& g, const Dial& dial) {
    const double r = 0.88 * dial.radius;
    const ui::Point lit{dial.centre.x, dial.centre.y - 0.2 * r};
    g.fillRadialGradient(ui::Path().addCircle(dial.centre, r), lit, 0.0, 2.0 * r,
                         {{0.0, {0.12, 0.14, 0.2}}, {0.5, {0.06, 0.07, 0.11}}, {1.0, {0.04, 0.05, 0.08}}});
}

void strokeArc(ui::Graphics& g, const Dial& dial, double sweep, ui::Colour colour) {
    const double start = RotaryKnobView::arcStart;
    g.stroke(ui::Path().addArc(dial.centre, 0.78 * dial.radius, start, start + sweep), colour, {.width = 2.5});
}

void drawPointer(ui::Graphics& g, const Dial& dial, double normalised) {
    const double angle = RotaryKnobView::arcStart + RotaryKnobView::arcRange * normalised;
    const double track = 0.78 * dial.radius;
    const ui::Point corner{dial.centre.x + track * std::cos(angle) - 2.5, dial.centre.y + track * std::sin(angle) - 2.5};
    g.fill(ui::Path().addCircle({corner.x + 2.5, corner.y + 2.5}, 2.5), controls::white(1.0));
}

void drawDial(ui::Graphics& g, const ObservableAUParameter& param, bool dragging) {
    const Dial dial = dialIn({RotaryKnobView::size, RotaryKnobView::size});
    const double normalised = normalisedKnobValue(param.value(), param.min, param.max);
    drawBody(g, dial);
    drawFace(g, dial);
    strokeArc(g, dial, RotaryKnobView::arcRange, controls::white(0.08));
    if (normalised > 0.001) strokeArc(g, dial, RotaryKnobView::arcRange * normalised, controls::accentCyan);
    drawPointer(g, dial, normalised);
    if (dragging) {
        g.drawText(knobValueText(param.unit, param.value()), dial.centre, controls::knobValueFont,
                   controls::white(1.0), ui::TextAlign::centre);
    }
}

} // namespace

RotaryKnobView::RotaryKnobView(std::shared_ptr<ObservableAUParameter> parameter) : param(std::move(parameter)) {
    mValueObservation = param->observeValue([this] { setNeedsDisplay(); });
}

// An editor closed in the middle of a drag still ends its gesture, so the host does not keep
// the parameter touched.
RotaryKnobView::~RotaryKnobView() {
    param->removeValueObserver(mValueObservation);
    if (mIsDragging) param->editingChanged(false);
}

ui::Size RotaryKnobView::preferredSize() const {
    const ui::Size label = ui::measureText(param->displayName, controls::knobLabelFont);
    return {std::max(size, label.width), size + labelSpacing + label.height};
}

ui::Rect RotaryKnobView::dialRect() const { return {(bounds().width - size) / 2.0, 0.0, size, size}; }

ui::Point RotaryKnobView::inDial(ui::Point location) const {
    const ui::Rect dial = dialRect();
    return {location.x - dial.x, location.y - dial.y};
}

void RotaryKnobView::setDragging(bool dragging) {
    if (mIsDragging == dragging) return;
    mIsDragging = dragging;
    setNeedsDisplay();
}

AUValue RotaryKnobView::valueMovedBy(double share) const {
    const float range = param->max - param->min;
    const float next = param->value() + float(range * share);
    return std::min(std::max(next, param->min), param->max);
}

void RotaryKnobView::dragChanged(ui::Point location, bool fine) {
    if (!mIsDragging) {
        setDragging(true);
        mLastDragY = location.y;
        param->beginGesture();
    }
    const double delta = mLastDragY - location.y;
    mLastDragY = location.y;
    param->setValue(valueMovedBy(speedFor(fine) * delta / dragPointsForFullRange));
}

void RotaryKnobView::turnWheel(double notches, bool fine) {
    const AUValue next = valueMovedBy(speedFor(fine) * notches * wheelNotchShareOfRange);
    if (mIsDragging)
        param->setValue(next);
    else if (next != param->value())
        param->setValueInOneGesture(next);
}

void RotaryKnobView::dragEnded() {
    if (!mIsDragging) return;
    setDragging(false);
    param->editingChanged(false);
}

void RotaryKnobView::resetToDefault() { param->setValueInOneGesture(param->defaultValue); }

void RotaryKnobView::draw(ui::Graphics& graphics) {
    const uint64_t key = ui::layerKey(ui::layerKey(ui::kLayerKeySeed, param->value()), mIsDragging);
    mLayer.paint(graphics, bounds(), key, [this](ui::Graphics& g) { drawKnob(g); });
}

void RotaryKnobView::drawKnob(ui::Graphics& graphics) const {
    const ui::Rect dial = dialRect();
    graphics.save();
    graphics.translate(dial.x, dial.y);
    drawDial(graphics, *param, mIsDragging);
    graphics.restore();
    const double labelHeight = ui::measureText(param->displayName, controls::knobLabelFont).height;
    graphics.drawText(param->displayName, {bounds().width / 2.0, size + labelSpacing + labelHeight / 2.0},
                      controls::knobLabelFont, controls::textSecondary, ui::TextAlign::centre);
}

// The second press of a double click is also the start of a drag. The reset runs first, as a
// gesture of its own, so the drag then starts from the reset value and the host sees two whole
// gestures rather than one inside the other.
bool RotaryKnobView::pointerDown(const ui::PointerEvent& event) {
    if (!dialRect().contains(event.location)) return false;
    if (event.clickCount == 2) resetToDefault();
    dragChanged(inDial(event.location), event.modifiers.shift);
    return true;
}

void RotaryKnobView::pointerDragged(const ui::PointerEvent& event) {
    dragChanged(inDial(event.location), event.modifiers.shift);
}

void RotaryKnobView::pointerUp(const ui::PointerEvent&) { dragEnded(); }

// Only the vertical wheel turns the dial; a horizontal one is left to the views around it.
bool RotaryKnobView::scrolled(const ui::ScrollEvent& event) {
    if (event.deltaY == 0.0 || !dialRect().contains(event.location)) return false;
    turnWheel(event.deltaY, event.modifiers.shift);
    return true;
}

ui::Cursor RotaryKnobView::cursorAt(ui::Point location) const {
    return mIsDragging || dialRect().contains(location) ? ui::Cursor::resizeUpDown : ui::Cursor::arrow;
}

} // namespace mirel
