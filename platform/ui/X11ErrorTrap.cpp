// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/X11ErrorTrap.h"

namespace mirel::ui {

namespace {
int ignoreError(Display*, XErrorEvent*) { return 0; }
} // namespace

// The syncs keep errors of earlier requests out of the trap and those of the trapped ones in.
X11ErrorTrap::X11ErrorTrap(Display* display) : mDisplay(display) {
    XSync(mDisplay, False);
    mPrevious = XSetErrorHandler(ignoreError);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(mDisplay, False);
    XSetErrorHandler(mPrevious);
}

} // namespace mirel::ui
