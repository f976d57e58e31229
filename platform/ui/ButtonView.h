// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "View.h"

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

    void draw(Graphics& graphics) override {
        if (mDrawing) mDrawing(graphics, bounds());
    }
    bool pointerDown(const PointerEvent& event) override { return event.button == kPrimaryButton; }
    void pointerUp(const PointerEvent& event) override {
        if (bounds().contains(event.location) && onClick) onClick();
    }

    static constexpr int kPrimaryButton = 1;

private:
    Drawing mDrawing;
};

} // namespace mirel::ui
