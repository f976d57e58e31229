// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/Graphics.h"

#include <string>
#include <vector>

namespace mirel::ui {

/// A text shown under a part of a view while the pointer rests on it: it appears once the
/// pointer has stayed there `delaySeconds`, and goes when the pointer leaves or presses. It is
/// no view of its own: its owner tells it where the pointer rests, asks once per display frame
/// whether it appeared, draws it after everything it may cover, and asks for its frame to be
/// drawn again when it appears or goes. UI thread only.
class HoverTooltip {
public:
    static constexpr double delaySeconds = 0.5;

    struct Style {
        Font font;
        Colour text;
        Colour fill;
        Colour outline;
        double paddingX = 6.0;
        double paddingY = 4.0;
        double cornerRadius = 4.0;
        double gap = 4.0; ///< between the part pointed at and the tooltip
    };

    explicit HoverTooltip(Style style) : mStyle(std::move(style)) {}

    /// The pointer came to rest at `now` on `anchor` (in the owner's coordinates): `text` will
    /// show under it, aligned with its right edge, kept inside `limits` horizontally and broken
    /// into lines that fit them. An empty text shows nothing.
    void begin(std::string text, Rect anchor, Rect limits, double now);
    /// The pointer left or pressed.
    void end() { mResting = false; }

    bool isVisible(double now) const;
    /// True once each time the tooltip has appeared since the last call: the owner then draws
    /// `frame()` again.
    bool appearedSince(double now);
    const std::string& text() const { return mText; }
    const std::vector<std::string>& lines() const { return mLines; }
    /// Where it shows (or showed last), in the owner's coordinates.
    Rect frame() const { return mFrame; }

    void draw(Graphics& graphics, double now) const;

private:
    Style mStyle;
    std::string mText;
    std::vector<std::string> mLines;
    double mLineHeight = 0.0;
    Rect mFrame;
    double mRestingSince = 0.0;
    bool mResting = false;
    bool mToldVisible = false;
};

} // namespace mirel::ui
