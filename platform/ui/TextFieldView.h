// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "ui/TextEditBuffer.h"
#include "ui/View.h"

#include <functional>
#include <string>

namespace mirel::ui {

/// A single-line text field without chrome: takes the keyboard when clicked (the window's too,
/// from a host that embeds it, until the field loses the focus), shows a caret and the
/// selection while it has it, and a placeholder while empty. Typing, Backspace, Delete,
/// Left/Right/Home/End (with Shift to select), Ctrl+A, selection with the pointer, and copy, cut
/// and paste through the system clipboard (Ctrl+C, Ctrl+X, Ctrl+V). A text longer than the
/// field scrolls sideways so that the caret stays in view.
class TextFieldView : public View {
public:
    struct Style {
        Font font;
        Colour text;
        Colour placeholder;
        Colour caret;
        Colour selection;
        double padding = 8.0;
    };

    TextFieldView(std::string text, std::string placeholder, Style style);

    const std::string& text() const { return mBuffer.text(); }
    const TextEditBuffer& buffer() const { return mBuffer; }
    bool isFocused() const { return mFocused; }
    /// Called after every change of the text.
    std::function<void(const std::string&)> onChange;

    /// One line of text plus the padding above and below.
    double preferredHeight() const;
    /// The caret's byte offset nearest to x (in the field's coordinates).
    size_t offsetAtX(double x) const;
    /// Where the caret is drawn, in the field's coordinates.
    double caretX() const { return textX(mBuffer.caret()); }
    /// How far the text is scrolled to the left.
    double scrollOffset() const { return mScrollX; }

    void draw(Graphics& graphics) override;
    bool pointerDown(const PointerEvent& event) override;
    void pointerDragged(const PointerEvent& event) override;
    bool keyPressed(const KeyEvent& event) override;
    void focusChanged(bool focused) override;
    void layout() override { scrollToCaret(); }
    Cursor cursorAt(Point) const override { return Cursor::iBeam; }

private:
    double textX(size_t offset) const;
    /// Scrolls as little as keeps the caret between the paddings, and no further than leaves
    /// the end of the text at the right one.
    void scrollToCaret();
    /// Takes the window's keyboard from its host while the field has the focus, and gives it
    /// back when the field loses it.
    void holdWindowKeyboard(bool hold);
    bool editingKey(const KeyEvent& event);
    bool clipboardKey(const KeyEvent& event);
    void paste(const std::string& text);
    void changed();

    TextEditBuffer mBuffer;
    std::string mPlaceholder;
    Style mStyle;
    bool mFocused = false;
    double mScrollX = 0.0;
};

} // namespace mirel::ui
