// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/PointerRouter.h"

namespace mirel::ui {

namespace {

std::weak_ptr<View> weakOf(View* view) { return view ? view->weak_from_this() : std::weak_ptr<View>(); }

/// True while `view` is still part of the tree under `root`.
bool isInTree(const View* view, const View* root) {
    while (view && view != root) view = view->parent();
    return view && view == root;
}

} // namespace

void PointerRouter::setRoot(View* root) {
    mRoot = root;
    mCaptured.reset();
    mHovered.reset();
    mFocused.reset();
    mCursor = Cursor::arrow;
}

int PointerRouter::clickCountFor(Point location, int button, double seconds) {
    const bool continues = button == mLastPressButton && seconds - mLastPressSeconds <= multipleClickSeconds &&
                           distance(location, mLastPressLocation) <= multipleClickPoints;
    mLastClickCount = continues ? mLastClickCount + 1 : 1;
    mLastPressSeconds = seconds;
    mLastPressLocation = location;
    mLastPressButton = button;
    return mLastClickCount;
}

void PointerRouter::press(Point location, int button, Modifiers modifiers, double seconds) {
    const int clickCount = clickCountFor(location, button, seconds);
    if (!mRoot || isCapturing()) return; // a second button during a drag belongs to that drag
    for (View* view = mRoot->hitTest(mRoot->fromWindow(location)); view; view = view->parent()) {
        const PointerEvent event{view->fromWindow(location), modifiers, button, clickCount};
        if (view->pointerDown(event)) {
            mCaptured = weakOf(view);
            mCapturedButton = button;
            setFocused(view);
            return;
        }
    }
    setFocused(nullptr);
}

void PointerRouter::setFocused(View* view) {
    const auto previous = mFocused.lock();
    if (previous.get() == view) return;
    mFocused = weakOf(view);
    if (previous) previous->focusChanged(false);
    if (view) view->focusChanged(true);
}

void PointerRouter::viewWillLeave(const View& leaving) {
    const auto focused = mFocused.lock();
    if (focused && isInTree(focused.get(), &leaving)) setFocused(nullptr);
}

void PointerRouter::move(Point location, Modifiers modifiers) {
    if (const auto captured = mCaptured.lock()) {
        const Point local = captured->fromWindow(location);
        captured->pointerDragged({local, modifiers, mCapturedButton, mLastClickCount});
        mCursor = captured->cursorAt(local);
        return;
    }
    updateHover(location, modifiers);
}

void PointerRouter::release(Point location, int button, Modifiers modifiers) {
    const auto captured = mCaptured.lock();
    if (captured && button == mCapturedButton) {
        mCaptured.reset();
        captured->pointerUp({captured->fromWindow(location), modifiers, button, mLastClickCount});
    }
    if (!isCapturing()) updateHover(location, modifiers);
}

void PointerRouter::leave() {
    if (isCapturing()) return;
    setHovered(nullptr);
    mCursor = Cursor::arrow;
}

void PointerRouter::updateHover(Point location, Modifiers modifiers) {
    View* under = mRoot ? mRoot->hitTest(mRoot->fromWindow(location)) : nullptr;
    const auto hovered = mHovered.lock();
    if (hovered && (hovered.get() != under || !isInTree(hovered.get(), mRoot))) setHovered(nullptr);
    if (!under) {
        mCursor = Cursor::arrow;
        return;
    }
    const PointerEvent event{under->fromWindow(location), modifiers, 0, 0};
    if (mHovered.expired()) {
        mHovered = weakOf(under);
        under->pointerEntered(event);
    } else {
        under->pointerMoved(event);
    }
    mCursor = under->cursorAt(event.location);
}

void PointerRouter::setHovered(View* view) {
    if (const auto previous = mHovered.lock()) previous->pointerExited();
    mHovered = weakOf(view);
}

void PointerRouter::scroll(Point location, double deltaX, double deltaY, Modifiers modifiers) {
    if (!mRoot) return;
    for (View* view = mRoot->hitTest(mRoot->fromWindow(location)); view; view = view->parent())
        if (view->scrolled({view->fromWindow(location), deltaX, deltaY, modifiers})) return;
}

void PointerRouter::key(const KeyEvent& event) {
    const auto focused = mFocused.lock();
    View* start = focused && isInTree(focused.get(), mRoot) ? focused.get() : mRoot;
    for (View* view = start; view; view = view->parent())
        if (view->keyPressed(event)) return;
}

} // namespace mirel::ui
