// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/LayerCache.h"
#include "ui/View.h"

#include <functional>

namespace mirel::ui {

/// A plain button: draws what its owner gives it and acts when a press of the primary button
/// is released over it. Moving off before the release cancels the click.
class ButtonView : public View {
public:
    using Drawing = std::function<void(Graphics&, Rect bounds)>;

    ButtonView() = default;
    ButtonView(Drawing drawing, std::function<void()> onClick)
        : onClick(std::move(onClick)), mDrawing(std::move(drawing)) {}

    std::function<void()> onClick;
    /// When set, the drawing is kept as an image and drawn again only when this digest of what
    /// it shows changes (or the size does). The drawing stays within the bounds outset by
    /// `kCachedDrawingMargin`.
    std::function<uint64_t()> drawingKey;
    static constexpr double kCachedDrawingMargin = 2.0;

    void draw(Graphics& graphics) override {
        if (!mDrawing) return;
        if (!drawingKey) return mDrawing(graphics, bounds());
        const Rect b = bounds();
        const Rect area{-kCachedDrawingMargin, -kCachedDrawingMargin, b.width + 2.0 * kCachedDrawingMargin,
                        b.height + 2.0 * kCachedDrawingMargin};
        mCache.paint(graphics, area, drawingKey(), [this, b](Graphics& g) { mDrawing(g, b); });
    }
    bool pointerDown(const PointerEvent& event) override { return event.button == kPrimaryButton; }
    void pointerUp(const PointerEvent& event) override {
        if (bounds().contains(event.location) && onClick) onClick();
    }

    static constexpr int kPrimaryButton = 1;

private:
    Drawing mDrawing;
    LayerCache mCache;
};

} // namespace mirel::ui
