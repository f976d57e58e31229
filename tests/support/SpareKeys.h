// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Puts keysyms that the test server's keyboard lacks (accented letters, dead keys) onto its
// unused keycodes for good. xdotool otherwise maps such a character onto a spare key only for
// the moment of the key press and takes it away right after: a program that reads the key a
// little later finds no symbol on it.

#include <X11/Xlib.h>

#include <stdexcept>
#include <vector>

namespace mirel::test {

inline void addSpareKeys(const std::vector<KeySym>& keysyms) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display");
    int minimum = 0;
    int maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    int perKeycode = 0;
    KeySym* map = XGetKeyboardMapping(display, KeyCode(minimum), maximum - minimum + 1, &perKeycode);
    size_t next = 0;
    for (int keycode = maximum; keycode >= minimum && next < keysyms.size(); --keycode) {
        bool unused = true;
        for (int column = 0; column < perKeycode; ++column)
            unused = unused && map[(keycode - minimum) * perKeycode + column] == NoSymbol;
        if (!unused) continue;
        KeySym both[2] = {keysyms[next], keysyms[next]}; // the same symbol with and without Shift
        XChangeKeyboardMapping(display, keycode, 2, both, 1);
        ++next;
    }
    XFree(map);
    XSync(display, False);
    XCloseDisplay(display);
    if (next < keysyms.size()) throw std::runtime_error("the X server has too few unused keys");
}

} // namespace mirel::test
