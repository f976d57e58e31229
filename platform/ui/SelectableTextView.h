// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/TextEditBuffer.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace mirel::ui {

/// Read-only text of one or more lines (split at line breaks) that the user can select and
/// copy: a drag selects, Shift+click extends, a double click or Ctrl+A selects everything, and
/// Ctrl+C puts the selection on the system clipboard.
class SelectableTextView : public View {
public:
    struct Style {
        Font font;
        Colour text;
        Colour selection;
        double lineSpacing = 0.0; ///< added below every line
    };

    SelectableTextView(std::string text, Style style);

    const std::string& text() const { return mBuffer.text(); }
    /// Replaces the text and drops the selection.
    void setText(std::string text);
    std::string selectedText() const { return mBuffer.selectedText(); }
    void selectAll();
    /// Puts the selection on the clipboard of the view's window; false when there is nothing
    /// selected or no window.
    bool copySelection();

    double lineHeight() const;
    /// The height all lines take.
    double contentHeight() const { return double(mLines.size()) * lineHeight(); }
    /// The byte offset in the text nearest to `location` (in the view's coordinates).
    size_t offsetAt(Point location) const;

    void draw(Graphics& graphics) override;
    bool pointerDown(const PointerEvent& event) override;
    void pointerDragged(const PointerEvent& event) override;
    bool keyPressed(const KeyEvent& event) override;
    Cursor cursorAt(Point) const override { return Cursor::iBeam; }

private:
    struct Line {
        size_t start; ///< byte offsets in the text, the line break excluded
        size_t end;
    };
    void splitLines();
    double xInLine(const Line& line, size_t offset) const;

    TextEditBuffer mBuffer;
    Style mStyle;
    std::vector<Line> mLines;
};

} // namespace mirel::ui
