// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/OverlayView.h"

namespace mirel::ui {

OverlayView::OverlayView(std::shared_ptr<View> content, Colour dimColour, Placement placement)
    : mContent(std::move(content)), mDimColour(dimColour), mPlacement(std::move(placement)) {
    addChild(mContent);
}

void OverlayView::draw(Graphics& graphics) { graphics.fill(Path().addRect(bounds()), mDimColour); }

void OverlayView::layout() { mContent->setFrame(mPlacement(bounds().size())); }

// Presses inside the content that the content did not take end here, so they neither dismiss
// the overlay nor fall through to what lies beneath it.
bool OverlayView::pointerDown(const PointerEvent& event) {
    mPressOnDimmer = !mContent->frame().contains(event.location);
    return true;
}

void OverlayView::pointerUp(const PointerEvent& event) {
    const bool click = mPressOnDimmer && bounds().contains(event.location) && !mContent->frame().contains(event.location);
    mPressOnDimmer = false;
    if (click && onDismiss) onDismiss();
}

} // namespace mirel::ui
