// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: translating X input into our events.

#include "View.h"

#include <X11/Xlib.h>

#include <string>

namespace mirel::ui {

/// The modifiers held in an X event's state; Mod1 is Alt (the Option key).
Modifiers modifiersFromState(unsigned int state);

/// The UTF-8 text a key press types (empty for keys that type nothing), and its keysym.
KeyEvent keyEventFrom(XKeyEvent& event);

/// Wheel buttons 4 to 7 as a scroll step, one unit per notch: 4 up (deltaY +1), 5 down,
/// 6 left (deltaX -1), 7 right. False for other buttons.
bool scrollDeltaForButton(unsigned int button, double& deltaX, double& deltaY);

} // namespace mirel::ui
