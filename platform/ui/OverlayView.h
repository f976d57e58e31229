// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>

namespace mirel::ui {

/// A layer over the whole of its parent: a dimmer in `dimColour` and one content view placed
/// by `placement`. A click on the dimmer calls `onDismiss`; presses inside the content never
/// reach the dimmer, whether or not the content takes them.
class OverlayView : public View {
public:
    /// The content's frame in an overlay of the given size.
    using Placement = std::function<Rect(Size overlay)>;

    OverlayView(std::shared_ptr<View> content, Colour dimColour, Placement placement);

    std::function<void()> onDismiss;
    const std::shared_ptr<View>& content() const { return mContent; }
    Colour dimColour() const { return mDimColour; }

    void draw(Graphics& graphics) override;
    void layout() override;
    bool pointerDown(const PointerEvent& event) override;
    void pointerUp(const PointerEvent& event) override;

private:
    std::shared_ptr<View> mContent;
    Colour mDimColour;
    Placement mPlacement;
    bool mPressOnDimmer = false;
};

} // namespace mirel::ui
