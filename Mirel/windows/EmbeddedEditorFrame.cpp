// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "windows/EmbeddedEditorFrame.h"

#include <X11/Xlib.h>

#include <cmath>
#include <stdexcept>

namespace mirel::host {

EmbeddedEditorFrame::EmbeddedEditorFrame(unsigned long parent, ui::Size size, double scale) : mScale(scale) {
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay == nullptr) throw std::runtime_error("no X display for the editor's frame");
    const int screen = DefaultScreen(mDisplay);
    mWindow = XCreateSimpleWindow(mDisplay, parent, 0, 0, unsigned(std::lround(size.width * scale)),
                                  unsigned(std::lround(size.height * scale)), 0, BlackPixel(mDisplay, screen),
                                  BlackPixel(mDisplay, screen));
    XFlush(mDisplay);
}

EmbeddedEditorFrame::~EmbeddedEditorFrame() {
    XDestroyWindow(mDisplay, mWindow);
    XCloseDisplay(mDisplay);
}

void EmbeddedEditorFrame::moveTo(ui::Point topLeft) {
    if (topLeft == mPosition) return;
    mPosition = topLeft;
    XMoveWindow(mDisplay, mWindow, int(std::lround(topLeft.x * mScale)), int(std::lround(topLeft.y * mScale)));
    XFlush(mDisplay);
}

void EmbeddedEditorFrame::setVisible(bool visible) {
    if (visible == mVisible) return;
    mVisible = visible;
    if (visible)
        XMapRaised(mDisplay, mWindow);
    else
        XUnmapWindow(mDisplay, mWindow);
    XFlush(mDisplay);
}

} // namespace mirel::host
