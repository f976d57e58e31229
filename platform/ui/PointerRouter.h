// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Routes a window's pointer, wheel and key input to the views of its tree: the press goes to
// the deepest view under the pointer (and up its parents until one takes it), which then gets
// the drags and the release; hover enter, move and exit go to the deepest view under a free
// pointer; keys go to the view that took the last press. Locations come in window points and
// leave in the receiving view's coordinates. Independent of the window system.

#include "ui/View.h"

#include <memory>

namespace mirel::ui {

class PointerRouter {
public:
    /// Presses of the same button at most this far apart in time and space count as one more
    /// click of a multiple click.
    static constexpr double multipleClickSeconds = 0.4;
    static constexpr double multipleClickPoints = 4.0;

    void setRoot(View* root);

    /// `seconds` is the time of the event, on any clock that does not jump.
    void press(Point location, int button, Modifiers modifiers, double seconds);
    void move(Point location, Modifiers modifiers);
    void release(Point location, int button, Modifiers modifiers);
    /// The pointer left the window.
    void leave();
    void scroll(Point location, double deltaX, double deltaY, Modifiers modifiers);
    void key(const KeyEvent& event);
    /// `leaving` and its subtree are about to leave the tree: the view among them that holds
    /// the keyboard loses it, and is told so while it is still in the window.
    void viewWillLeave(const View& leaving);

    /// The cursor the view under the pointer (or the one dragging) asks for.
    Cursor cursor() const { return mCursor; }
    bool isCapturing() const { return !mCaptured.expired(); }

private:
    int clickCountFor(Point location, int button, double seconds);
    void updateHover(Point location, Modifiers modifiers);
    void setHovered(View* view);
    void setFocused(View* view);

    View* mRoot = nullptr;
    std::weak_ptr<View> mCaptured;
    int mCapturedButton = 0;
    std::weak_ptr<View> mHovered;
    std::weak_ptr<View> mFocused;
    Cursor mCursor = Cursor::arrow;

    double mLastPressSeconds = -1.0e9;
    Point mLastPressLocation;
    int mLastPressButton = 0;
    int mLastClickCount = 0;
};

} // namespace mirel::ui
