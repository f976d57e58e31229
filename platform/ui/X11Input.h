// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: translating X input into our events.

#include "ui/View.h"

#include <X11/Xlib.h>

#include <string>

namespace mirel::ui {

/// The modifiers held in an X event's state; Mod1 is Alt (the Option key).
Modifiers modifiersFromState(unsigned int state);

/// The UTF-8 text a key press types (empty for keys that type nothing), and its keysym. With an
/// input context the input method's text is taken (composed and accented letters, e.g. from
/// dead keys); without one (no input method could be opened) the key's own character.
KeyEvent keyEventFrom(XKeyEvent& event, XIC inputContext);

/// Wheel buttons 4 to 7 as a scroll step, one unit per notch: 4 up (deltaY +1), 5 down,
/// 6 left (deltaX -1), 7 right. False for other buttons.
bool scrollDeltaForButton(unsigned int button, double& deltaX, double& deltaY);

} // namespace mirel::ui
