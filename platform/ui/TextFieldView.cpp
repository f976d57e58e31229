// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/TextFieldView.h"

#include "ui/TextMeasure.h"
#include "ui/Window.h"

#include <X11/keysym.h>

#include <algorithm>

namespace mirel::ui {

namespace {
constexpr double kCaretWidth = 1.0;
} // namespace

TextFieldView::TextFieldView(std::string text, std::string placeholder, Style style)
    : mBuffer(std::move(text)), mPlaceholder(std::move(placeholder)), mStyle(std::move(style)) {}

double TextFieldView::preferredHeight() const {
    return measureText("Ag", mStyle.font).height + 2.0 * mStyle.padding;
}

double TextFieldView::textX(size_t offset) const {
    return mStyle.padding - mScrollX + measureText(std::string_view(mBuffer.text()).substr(0, offset), mStyle.font).width;
}

size_t TextFieldView::offsetAtX(double x) const {
    return offsetNearestX(mBuffer.text(), x - mStyle.padding + mScrollX, mStyle.font);
}

void TextFieldView::scrollToCaret() {
    const double room = std::max(0.0, bounds().width - 2.0 * mStyle.padding - kCaretWidth);
    const double caret = measureText(std::string_view(mBuffer.text()).substr(0, mBuffer.caret()), mStyle.font).width;
    const double end = measureText(mBuffer.text(), mStyle.font).width;
    mScrollX = std::clamp(mScrollX, caret - room, caret);
    mScrollX = std::clamp(mScrollX, 0.0, std::max(0.0, end - room));
}

void TextFieldView::draw(Graphics& graphics) {
    const double middle = bounds().height / 2.0;
    const double textLeft = mStyle.padding - mScrollX;
    graphics.save();
    graphics.clipRect({mStyle.padding, 0.0, bounds().width - 2.0 * mStyle.padding, bounds().height}); // scrolled text
    if (mFocused && mBuffer.hasSelection()) {
        const double left = textX(mBuffer.selectionStart());
        const double right = textX(mBuffer.selectionEnd());
        graphics.fill(Path().addRect({left, mStyle.padding, right - left, bounds().height - 2.0 * mStyle.padding}),
                      mStyle.selection);
    }
    if (mBuffer.text().empty())
        graphics.drawText(mPlaceholder, {mStyle.padding, middle}, mStyle.font, mStyle.placeholder);
    else
        graphics.drawText(mBuffer.text(), {textLeft, middle}, mStyle.font, mStyle.text);
    if (mFocused) {
        const double x = textX(mBuffer.caret());
        graphics.fill(Path().addRect({x, mStyle.padding, kCaretWidth, bounds().height - 2.0 * mStyle.padding}),
                      mStyle.caret);
    }
    graphics.restore();
}

bool TextFieldView::pointerDown(const PointerEvent& event) {
    // A press on the field that has the keyboard already: the host may have taken the window's
    // keyboard back meanwhile.
    if (mFocused) holdWindowKeyboard(true);
    if (event.clickCount == 2)
        mBuffer.selectAll();
    else
        mBuffer.placeCaret(offsetAtX(event.location.x), event.modifiers.shift);
    scrollToCaret();
    setNeedsDisplay();
    return true;
}

// Dragging past an edge scrolls on by a character or so with every move.
void TextFieldView::pointerDragged(const PointerEvent& event) {
    mBuffer.placeCaret(offsetAtX(event.location.x), true);
    scrollToCaret();
    setNeedsDisplay();
}

void TextFieldView::focusChanged(bool focused) {
    mFocused = focused;
    holdWindowKeyboard(focused);
    setNeedsDisplay();
}

void TextFieldView::holdWindowKeyboard(bool hold) {
    Window* shownIn = window();
    if (!shownIn) return;
    if (hold)
        shownIn->takeKeyboardFocus();
    else
        shownIn->releaseKeyboardFocus();
}

bool TextFieldView::editingKey(const KeyEvent& event) {
    const bool shift = event.modifiers.shift;
    switch (event.keysym) {
    case XK_BackSpace: mBuffer.deleteBackward(); changed(); return true;
    case XK_Delete: mBuffer.deleteForward(); changed(); return true;
    case XK_Left: mBuffer.moveLeft(shift); return true;
    case XK_Right: mBuffer.moveRight(shift); return true;
    case XK_Home: mBuffer.moveToStart(shift); return true;
    case XK_End: mBuffer.moveToEnd(shift); return true;
    default: break;
    }
    if (event.isControlChord('a')) {
        mBuffer.selectAll();
        return true;
    }
    return clipboardKey(event);
}

bool TextFieldView::clipboardKey(const KeyEvent& event) {
    const bool copy = event.isControlChord('c');
    const bool cut = event.isControlChord('x');
    if (copy || cut) {
        if (mBuffer.hasSelection() && window()) {
            window()->setClipboardText(mBuffer.selectedText());
            if (cut) {
                mBuffer.deleteBackward();
                changed();
            }
        }
        return true;
    }
    if (event.isControlChord('v')) {
        // The text comes later (another program may own the clipboard); by then the field may
        // be gone.
        if (window())
            window()->requestClipboardText([weak = weak_from_this()](const std::string& text) {
                if (const auto field = std::static_pointer_cast<TextFieldView>(weak.lock())) field->paste(text);
            });
        return true;
    }
    return false;
}

void TextFieldView::paste(const std::string& text) {
    mBuffer.insert(text);
    changed();
    scrollToCaret();
    setNeedsDisplay();
}

bool TextFieldView::keyPressed(const KeyEvent& event) {
    if (!mFocused) return false;
    const bool handled = editingKey(event);
    if (!handled && !event.modifiers.control && !event.text.empty()) {
        mBuffer.insert(event.text);
        changed();
    }
    scrollToCaret();
    setNeedsDisplay();
    return true;
}

void TextFieldView::changed() {
    if (onChange) onChange(mBuffer.text());
}

} // namespace mirel::ui
