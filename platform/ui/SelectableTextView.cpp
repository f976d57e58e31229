// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/SelectableTextView.h"

#include "ui/TextMeasure.h"
#include "ui/Window.h"

#include <algorithm>
#include <string_view>

namespace mirel::ui {

SelectableTextView::SelectableTextView(std::string text, Style style)
    : mBuffer(std::move(text)), mStyle(std::move(style)) {
    splitLines();
}

void SelectableTextView::setText(std::string text) {
    if (text == mBuffer.text()) return;
    mBuffer = TextEditBuffer(std::move(text));
    splitLines();
    setNeedsDisplay();
}

void SelectableTextView::splitLines() {
    mLines.clear();
    const std::string& text = mBuffer.text();
    size_t start = 0;
    for (size_t lineBreak = text.find('\n'); lineBreak != std::string::npos; lineBreak = text.find('\n', start)) {
        mLines.push_back({start, lineBreak});
        start = lineBreak + 1;
    }
    if (start < text.size() || mLines.empty()) mLines.push_back({start, text.size()});
}

void SelectableTextView::selectAll() {
    mBuffer.selectAll();
    setNeedsDisplay();
}

bool SelectableTextView::copySelection() {
    if (!mBuffer.hasSelection() || !window()) return false;
    window()->setClipboardText(mBuffer.selectedText());
    return true;
}

double SelectableTextView::lineHeight() const { return measureText("Ag", mStyle.font).height + mStyle.lineSpacing; }

double SelectableTextView::xInLine(const Line& line, size_t offset) const {
    const std::string_view text(mBuffer.text());
    return measureText(text.substr(line.start, std::clamp(offset, line.start, line.end) - line.start), mStyle.font).width;
}

size_t SelectableTextView::offsetAt(Point location) const {
    const double row = std::clamp(location.y / lineHeight(), 0.0, double(mLines.size() - 1));
    const Line& line = mLines[size_t(row)];
    const std::string_view text(mBuffer.text());
    return line.start + offsetNearestX(text.substr(line.start, line.end - line.start), location.x, mStyle.font);
}

void SelectableTextView::draw(Graphics& graphics) {
    if (bounds().width <= 0.0 || bounds().height <= 0.0) return; // hidden: its text would show at its corner
    const std::string_view text(mBuffer.text());
    const double height = lineHeight();
    for (size_t i = 0; i < mLines.size(); ++i) {
        const Line& line = mLines[i];
        const double top = double(i) * height;
        if (mBuffer.selectionStart() <= line.end && mBuffer.selectionEnd() > line.start) {
            const double left = xInLine(line, mBuffer.selectionStart());
            // A selection that goes on past the line's end shows to the view's right edge.
            const double right = mBuffer.selectionEnd() > line.end ? bounds().width : xInLine(line, mBuffer.selectionEnd());
            graphics.fill(Path().addRect({left, top, right - left, height}), mStyle.selection);
        }
        graphics.drawText(text.substr(line.start, line.end - line.start), {0.0, top + height / 2.0}, mStyle.font,
                          mStyle.text, TextAlign::leading);
    }
}

bool SelectableTextView::pointerDown(const PointerEvent& event) {
    if (event.button != 1) return false;
    if (event.clickCount == 2)
        mBuffer.selectAll();
    else
        mBuffer.placeCaret(offsetAt(event.location), event.modifiers.shift);
    setNeedsDisplay();
    return true;
}

void SelectableTextView::pointerDragged(const PointerEvent& event) {
    mBuffer.placeCaret(offsetAt(event.location), true);
    setNeedsDisplay();
}

bool SelectableTextView::keyPressed(const KeyEvent& event) {
    if (event.isControlChord('a')) {
        selectAll();
        return true;
    }
    if (event.isControlChord('c')) {
        copySelection();
        return true;
    }
    return false;
}

} // namespace mirel::ui
