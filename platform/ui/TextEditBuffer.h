// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The editing model of a single-line text field, without any drawing: UTF-8 text, a caret and
// a selection, moved and edited by whole characters (code points).

#include <cstddef>
#include <string>
#include <string_view>

namespace mirel::ui {

class TextEditBuffer {
public:
    explicit TextEditBuffer(std::string text = {}) : mText(std::move(text)), mCaret(mText.size()), mAnchor(mCaret) {}

    const std::string& text() const { return mText; }
    /// Byte offsets; the selection runs between the anchor and the caret.
    size_t caret() const { return mCaret; }
    size_t selectionStart() const { return std::min(mCaret, mAnchor); }
    size_t selectionEnd() const { return std::max(mCaret, mAnchor); }
    bool hasSelection() const { return mCaret != mAnchor; }
    std::string selectedText() const { return mText.substr(selectionStart(), selectionEnd() - selectionStart()); }

    /// Replaces the selection (or inserts at the caret) with `typed`; line breaks are dropped.
    void insert(std::string_view typed);
    void deleteBackward();
    void deleteForward();
    /// `extend` keeps the anchor (Shift held); otherwise a selection collapses to its side.
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveToStart(bool extend);
    void moveToEnd(bool extend);
    void selectAll();
    /// Puts the caret at byte offset `offset` (rounded down to a character boundary).
    void placeCaret(size_t offset, bool extend);

private:
    size_t previousBoundary(size_t offset) const;
    size_t nextBoundary(size_t offset) const;
    void eraseSelection();
    void moveTo(size_t offset, bool extend);

    std::string mText;
    size_t mCaret;
    size_t mAnchor;
};

} // namespace mirel::ui
