// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: one window's side of the X CLIPBOARD selection, as UTF-8 text. Copying makes the
// window the selection's owner and answers other clients' requests from the copied text;
// pasting asks the owner (which may be this very window) for the text and delivers it when the
// answer arrives as an event, so the event loop never waits for another client.

#include <X11/Xlib.h>

#include <deque>
#include <functional>
#include <string>

namespace mirel::ui {

class X11Clipboard {
public:
    using Receiver = std::function<void(const std::string& text)>;

    X11Clipboard(Display* display, ::Window window);

    /// Owns the clipboard with `text` from `time` (the time of the event that asked for it).
    void setText(std::string text, Time time);
    /// Asks the clipboard's owner for its text; `receiver` gets it later, and not at all when
    /// the clipboard is empty or holds no text.
    void requestText(Receiver receiver, Time time);
    /// Handles the selection events addressed to the window; false for other events.
    bool handleEvent(const XEvent& event);

private:
    void answerRequest(const XSelectionRequestEvent& request) const;
    bool writeTarget(::Window requestor, Atom target, Atom property) const;
    void deliverPaste(const XSelectionEvent& notification);
    void askOwner();

    Display* mDisplay;
    ::Window mWindow;
    Atom mClipboard;
    Atom mUtf8String;
    Atom mTargets;
    Atom mPasteProperty;
    std::string mText;
    bool mOwned = false;
    struct Paste {
        Receiver receiver;
        Time time;
    };
    // Pastes asked for, oldest first. Only the oldest is being converted: the answers all come
    // through the same property, so each is read before the next is asked for.
    std::deque<Paste> mPendingPastes;
};

} // namespace mirel::ui
