// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/X11KeyboardFocus.h"

#include "ui/X11ErrorTrap.h"

namespace mirel::ui {

namespace {

/// The window the focus goes to may be gone or unmapped by now.
void setFocusIgnoringErrors(Display* display, ::Window window, int revertTo, Time time) {
    const X11ErrorTrap trap(display);
    XSetInputFocus(display, window, revertTo, time);
}

::Window currentFocus(Display* display, int& revertTo) {
    ::Window focus = 0;
    XGetInputFocus(display, &focus, &revertTo);
    return focus;
}

} // namespace

X11KeyboardFocus::X11KeyboardFocus(Display* display, ::Window window) : mDisplay(display), mWindow(window) {}

// When the window is hidden or destroyed while it has the focus, the focus reverts to its
// parent: the host's window that embeds it.
void X11KeyboardFocus::take(Time time) {
    int revertTo = RevertToParent;
    const ::Window focus = currentFocus(mDisplay, revertTo);
    if (focus == mWindow) return;
    mTaken = true;
    mPrevious = focus;
    mPreviousRevert = revertTo;
    setFocusIgnoringErrors(mDisplay, mWindow, RevertToParent, time);
}

void X11KeyboardFocus::release(Time time) {
    if (!mTaken) return;
    mTaken = false;
    int revertTo = RevertToParent;
    if (currentFocus(mDisplay, revertTo) != mWindow) return;
    setFocusIgnoringErrors(mDisplay, mPrevious, mPreviousRevert, time);
}

} // namespace mirel::ui
