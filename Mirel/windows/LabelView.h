// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/View.h"

#include <string>

namespace mirel::host {

/// One line of text, drawn centred vertically and aligned as asked. Lets the pointer through.
class LabelView : public ui::View {
public:
    LabelView(std::string text, ui::Font font, ui::Colour colour, ui::TextAlign align = ui::TextAlign::centre)
        : mText(std::move(text)), mFont(font), mColour(colour), mAlign(align) {}

    const std::string& text() const { return mText; }
    void setText(std::string text) {
        if (text == mText) return;
        mText = std::move(text);
        setNeedsDisplay();
    }
    /// The text's size.
    ui::Size measure(ui::Graphics& graphics) const { return graphics.measureText(mText, mFont); }

    void draw(ui::Graphics& graphics) override {
        const ui::Rect r = bounds();
        if (r.width <= 0.0 || r.height <= 0.0) return; // hidden
        const double x = mAlign == ui::TextAlign::leading ? 0.0 : mAlign == ui::TextAlign::centre ? r.width / 2.0 : r.width;
        graphics.drawText(mText, {x, r.height / 2.0}, mFont, mColour, mAlign);
    }
    bool takesPointerInput() const override { return false; }

private:
    std::string mText;
    ui::Font mFont;
    ui::Colour mColour;
    ui::TextAlign mAlign;
};

} // namespace mirel::host
