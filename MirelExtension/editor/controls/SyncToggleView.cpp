// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/controls/SyncToggleView.h"

#include "editor/controls/ControlsStyle.h"
#include "ui/TextMeasure.h"

namespace mirel {

namespace {

constexpr const char* kText = "SYNC";

struct ToggleColours {
    ui::Colour text;
    ui::Colour fill;
    ui::Colour outline;
};

ToggleColours coloursFor(bool on) {
    if (on) {
        const ui::Colour cyan = controls::accentCyan;
        return {cyan, cyan.withAlpha(0.15), cyan.withAlpha(0.3)};
    }
    return {controls::textTertiary, controls::white(0.05), controls::white(0.1)};
}

} // namespace

SyncToggleView::SyncToggleView(std::shared_ptr<ObservableAUParameter> parameter) : param(std::move(parameter)) {
    mValueObservation = param->observeValue([this] { setNeedsDisplay(); });
    onClick = [this] { click(); };
}

SyncToggleView::~SyncToggleView() { param->removeValueObserver(mValueObservation); }

void SyncToggleView::click() { param->setValueInOneGesture(isOn() ? 0.0f : 1.0f); }

ui::Size SyncToggleView::preferredSize() const {
    const ui::Size text = ui::measureText(kText, controls::syncToggleFont);
    return {text.width + 2.0 * horizontalPadding, text.height + 2.0 * verticalPadding};
}

void SyncToggleView::draw(ui::Graphics& graphics) {
    // The outline is stroked on the bounds: half of it lies outside.
    const ui::Rect b = bounds();
    const ui::Rect area{-kCachedDrawingMargin, -kCachedDrawingMargin, b.width + 2.0 * kCachedDrawingMargin,
                        b.height + 2.0 * kCachedDrawingMargin};
    mLayer.paint(graphics, area, ui::layerKey(ui::kLayerKeySeed, isOn()), [this](ui::Graphics& g) { drawToggle(g); });
}

void SyncToggleView::drawToggle(ui::Graphics& graphics) const {
    const ToggleColours colours = coloursFor(isOn());
    const ui::Rect box = bounds();
    const ui::Path shape = ui::Path().addRoundedRect(box, cornerRadius, true);
    graphics.fill(shape, colours.fill);
    graphics.stroke(shape, colours.outline, {.width = 1.0});
    graphics.drawText(kText, {box.width / 2.0, box.height / 2.0}, controls::syncToggleFont, colours.text,
                      ui::TextAlign::centre);
}

} // namespace mirel
