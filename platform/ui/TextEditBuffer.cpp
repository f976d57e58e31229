// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/TextEditBuffer.h"

#include <algorithm>

namespace mirel::ui {

namespace {
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
} // namespace

size_t TextEditBuffer::previousBoundary(size_t offset) const {
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && isContinuationByte(mText[offset])) --offset;
    return offset;
}

size_t TextEditBuffer::nextBoundary(size_t offset) const {
    if (offset >= mText.size()) return mText.size();
    ++offset;
    while (offset < mText.size() && isContinuationByte(mText[offset])) ++offset;
    return offset;
}

void TextEditBuffer::moveTo(size_t offset, bool extend) {
    mCaret = std::min(offset, mText.size());
    if (!extend) mAnchor = mCaret;
}

void TextEditBuffer::eraseSelection() {
    const size_t start = selectionStart();
    mText.erase(start, selectionEnd() - start);
    mCaret = mAnchor = start;
}

void TextEditBuffer::insert(std::string_view typed) {
    std::string clean(typed);
    std::erase_if(clean, isLineBreak);
    eraseSelection();
    mText.insert(mCaret, clean);
    mCaret = mAnchor = mCaret + clean.size();
}

void TextEditBuffer::deleteBackward() {
    if (!hasSelection()) mAnchor = previousBoundary(mCaret);
    eraseSelection();
}

void TextEditBuffer::deleteForward() {
    if (!hasSelection()) mAnchor = nextBoundary(mCaret);
    eraseSelection();
}

void TextEditBuffer::moveLeft(bool extend) {
    if (hasSelection() && !extend) return moveTo(selectionStart(), false);
    moveTo(previousBoundary(mCaret), extend);
}

void TextEditBuffer::moveRight(bool extend) {
    if (hasSelection() && !extend) return moveTo(selectionEnd(), false);
    moveTo(nextBoundary(mCaret), extend);
}

void TextEditBuffer::moveToStart(bool extend) { moveTo(0, extend); }
void TextEditBuffer::moveToEnd(bool extend) { moveTo(mText.size(), extend); }

void TextEditBuffer::selectAll() {
    mAnchor = 0;
    mCaret = mText.size();
}

void TextEditBuffer::placeCaret(size_t offset, bool extend) {
    offset = std::min(offset, mText.size());
    while (offset > 0 && offset < mText.size() && isContinuationByte(mText[offset])) --offset;
    moveTo(offset, extend);
}

} // namespace mirel::ui
