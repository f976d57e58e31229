// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "EditorRootView.h"

#include "ControlsStripView.h"
#include "ControlsStyle.h"
#include "MirelCurveConstants.h"

namespace mirel::tools {

EditorRootView::EditorRootView(std::shared_ptr<ui::View> canvas, std::shared_ptr<ui::View> controlsStrip)
    : mCanvas(std::move(canvas)), mControlsStrip(std::move(controlsStrip)) {
    addChild(mCanvas);
    addChild(mControlsStrip);
}

ui::Rect EditorRootView::canvasFrame(ui::Size size) {
    return {0.0, topBarHeight, size.width, size.height - topBarHeight - ControlsStripView::height};
}

ui::Rect EditorRootView::stripFrame(ui::Size size) {
    return {0.0, size.height - ControlsStripView::height, size.width, ControlsStripView::height};
}

void EditorRootView::layout() {
    mCanvas->setFrame(canvasFrame(bounds().size()));
    mControlsStrip->setFrame(stripFrame(bounds().size()));
}

void EditorRootView::draw(ui::Graphics& graphics) {
    graphics.fill(ui::Path().addRect(bounds()), controls::uiColour(MirelCurveConstants::background));
}

} // namespace mirel::tools
