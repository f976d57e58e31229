// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// X requests about windows that are not ours (a host's windows, which it may destroy at any
// moment) made with X errors ignored: Xlib's default answer to an error (BadWindow, BadMatch)
// ends the process, and inside a plug-in's editor that process is the host. UI thread only.

#include <X11/Xlib.h>

namespace mirel::ui {

class X11ErrorTrap {
public:
    /// Errors of every request made on `display` from here to the end of the scope are ignored.
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

private:
    Display* mDisplay;
    XErrorHandler mPrevious;
};

} // namespace mirel::ui
