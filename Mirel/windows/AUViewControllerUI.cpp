// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "windows/AUViewControllerUI.h"

#include "windows/GenericParameterView.h"

namespace mirel::host {

void AUViewControllerUI::setViewController(const std::optional<AUViewController>& controller) {
    if (controller == mController) return;
    mController = controller;
    releaseChildren();
    if (mController && mController->kind == AUViewController::Kind::genericParameterView)
        addChild(std::make_shared<GenericParameterView>(mController->audioUnit));
    layout();
    setNeedsDisplay();
}

void AUViewControllerUI::setCovered(bool covered) {
    mCovered = covered;
    updateFrame();
}

void AUViewControllerUI::layout() {
    for (const auto& child : children()) child->setFrame(bounds());
    updateFrame();
}

void AUViewControllerUI::updateFrame() {
    if (!mFrame) return;
    // Shown only once laid out: a frame not yet given its place would show at the window's corner.
    const bool laidOut = bounds().width > 0.0 && bounds().height > 0.0;
    const bool showsEditor = mController && mController->kind == AUViewController::Kind::pluginEditor &&
                             parent() != nullptr && !mCovered && laidOut;
    if (showsEditor) mFrame->moveTo(toWindow({0.0, 0.0}));
    mFrame->setVisible(showsEditor);
}

} // namespace mirel::host
