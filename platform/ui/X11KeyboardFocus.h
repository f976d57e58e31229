// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: one window's hold on the X keyboard focus. A host that embeds the window keeps the
// focus on a window of its own (toolkits keep it on a hidden focus window of their top-level)
// while the pointer is over the embedded one, so keys reach the host's shortcuts, not us. A
// view that edits text takes the focus for the window while it needs the keyboard, and gives
// it back to the window that had it when done.

#include <X11/Xlib.h>

namespace mirel::ui {

class X11KeyboardFocus {
public:
    X11KeyboardFocus(Display* display, ::Window window);

    /// Moves the focus to the window as of `time` (the event that asked for it), remembering
    /// which window had it; nothing when the window has it already.
    void take(Time time);
    /// Gives the focus back to the window that had it before `take`, unless it moved on since
    /// (the user or the host chose another window): nothing is taken from them.
    void release(Time time);

private:
    Display* mDisplay;
    ::Window mWindow;
    bool mTaken = false;
    ::Window mPrevious = 0;
    int mPreviousRevert = RevertToParent;
};

} // namespace mirel::ui
