// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// For tests on a private X server: another X client that owns the CLIPBOARD selection or asks
// its owner for the text, as a second program on the desktop would.
// Include after Google Test: Xlib defines None as a macro, which gtest uses as a name.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace mirel::test {

/// Another program on the display, with a window of its own that can own CLIPBOARD or ask for it.
class ClipboardClient {
public:
    ClipboardClient()
        : mDisplay(XOpenDisplay(nullptr)),
          mWindow(XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0)),
          mClipboard(XInternAtom(mDisplay, "CLIPBOARD", False)), mUtf8(XInternAtom(mDisplay, "UTF8_STRING", False)),
          mTargets(XInternAtom(mDisplay, "TARGETS", False)), mProperty(XInternAtom(mDisplay, "RECEIVED", False)) {}
    ~ClipboardClient() {
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
    }

    void own(std::string text) {
        mText = std::move(text);
        XSetSelectionOwner(mDisplay, mClipboard, mWindow, CurrentTime);
        XSync(mDisplay, False);
    }

    void ask(Atom target) {
        mReceived.reset();
        XConvertSelection(mDisplay, mClipboard, target, mProperty, mWindow, CurrentTime);
        XFlush(mDisplay);
    }

    /// Answers requests for the owned text and takes in answers to `ask`.
    void handleEvents() {
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == SelectionRequest) answer(event.xselectionrequest);
            if (event.type == SelectionNotify) receive(event.xselection);
        }
    }

    const std::optional<std::string>& received() const { return mReceived; }
    Atom targetsAtom() const { return mTargets; }
    Atom utf8Atom() const { return mUtf8; }
    std::string atomName(Atom atom) const {
        char* name = XGetAtomName(mDisplay, atom);
        std::string result = name ? name : "";
        if (name) XFree(name);
        return result;
    }

private:
    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection = {SelectionNotify, 0, True, mDisplay, request.requestor, request.selection,
                            request.target, None, request.time};
        if (request.target == mUtf8) {
            XChangeProperty(mDisplay, request.requestor, request.property, mUtf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(mText.data()), int(mText.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(mDisplay, request.requestor, False, NoEventMask, &reply);
        XFlush(mDisplay);
    }

    void receive(const XSelectionEvent& notification) {
        if (notification.property == None) {
            mReceived = "(refused)";
            return;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(mDisplay, mWindow, mProperty, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                           &remaining, &data);
        std::string value;
        if (type == XA_ATOM)
            for (unsigned long i = 0; i < count; ++i) value += atomName(reinterpret_cast<Atom*>(data)[i]) + " ";
        else if (data)
            value.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        mReceived = value;
    }

    Display* mDisplay;
    ::Window mWindow;
    Atom mClipboard, mUtf8, mTargets, mProperty;
    std::string mText;
    std::optional<std::string> mReceived;
};

} // namespace mirel::test
