// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/X11Clipboard.h"

#include <X11/Xatom.h>

#include <array>

namespace mirel::ui {

namespace {
constexpr int kByteFormat = 8;
constexpr int kAtomFormat = 32;
/// The most text one paste takes (in 32-bit units, as XGetWindowProperty counts): far more
/// than a single-line field needs, and the transfer stays one property (no INCR protocol).
constexpr long kMaximumPasteUnits = 1L << 20;
} // namespace

X11Clipboard::X11Clipboard(Display* display, ::Window window)
    : mDisplay(display), mWindow(window), mClipboard(XInternAtom(display, "CLIPBOARD", False)),
      mUtf8String(XInternAtom(display, "UTF8_STRING", False)), mTargets(XInternAtom(display, "TARGETS", False)),
      mPasteProperty(XInternAtom(display, "MIREL_PASTE", False)) {}

void X11Clipboard::setText(std::string text, Time time) {
    mText = std::move(text);
    XSetSelectionOwner(mDisplay, mClipboard, mWindow, time);
    mOwned = XGetSelectionOwner(mDisplay, mClipboard) == mWindow;
}

void X11Clipboard::requestText(Receiver receiver, Time time) {
    mPendingPastes.push_back({std::move(receiver), time});
    if (mPendingPastes.size() == 1) askOwner();
}

void X11Clipboard::askOwner() {
    XConvertSelection(mDisplay, mClipboard, mUtf8String, mPasteProperty, mWindow, mPendingPastes.front().time);
}

bool X11Clipboard::handleEvent(const XEvent& event) {
    switch (event.type) {
    case SelectionRequest: answerRequest(event.xselectionrequest); return true;
    case SelectionClear:
        if (event.xselectionclear.selection == mClipboard) {
            mOwned = false;
            mText.clear();
        }
        return true;
    case SelectionNotify: deliverPaste(event.xselection); return true;
    default: return false;
    }
}

bool X11Clipboard::writeTarget(::Window requestor, Atom target, Atom property) const {
    if (target == mTargets) {
        const std::array<Atom, 3> offered{mTargets, mUtf8String, XA_STRING};
        XChangeProperty(mDisplay, requestor, property, XA_ATOM, kAtomFormat, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), int(offered.size()));
        return true;
    }
    // STRING is meant to be Latin-1; old clients asking for it still get our UTF-8 bytes, which
    // is what most toolkits hand out too.
    if (target == mUtf8String || target == XA_STRING) {
        XChangeProperty(mDisplay, requestor, property, target, kByteFormat, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(mText.data()), int(mText.size()));
        return true;
    }
    return false;
}

void X11Clipboard::answerRequest(const XSelectionRequestEvent& request) const {
    // Obsolete clients name no property: the target then serves as the property.
    const Atom property = request.property != None ? request.property : request.target;
    const bool served =
        mOwned && request.selection == mClipboard && writeTarget(request.requestor, request.target, property);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = mDisplay;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = served ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(mDisplay, request.requestor, False, NoEventMask, &reply);
}

void X11Clipboard::deliverPaste(const XSelectionEvent& notification) {
    if (notification.selection != mClipboard || mPendingPastes.empty()) return;
    const Receiver receiver = std::move(mPendingPastes.front().receiver);
    mPendingPastes.pop_front();
    if (!mPendingPastes.empty()) askOwner(); // answered after this one has been read
    if (notification.property == None) return; // no owner, or no text on offer
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(mDisplay, mWindow, notification.property, 0, kMaximumPasteUnits, True,
                                          AnyPropertyType, &type, &format, &count, &remaining, &data);
    const bool isText = status == Success && format == kByteFormat && (type == mUtf8String || type == XA_STRING);
    const std::string text = isText ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
    if (data) XFree(data);
    if (isText) receiver(text);
}

} // namespace mirel::ui
