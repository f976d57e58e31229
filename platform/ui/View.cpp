// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/View.h"

#include "ui/Window.h"

#include <algorithm>

namespace mirel::ui {

void View::setFrame(Rect frame) {
    // Laid out on every call, so that children added since the last layout get their frames.
    setNeedsDisplay(); // where it was
    mFrame = frame;
    layout();
    setNeedsDisplay();
}

void View::addChild(std::shared_ptr<View> child) {
    if (!child || child.get() == this) return;
    if (child->mParent) child->mParent->removeChild(child.get());
    child->mParent = this;
    mChildren.push_back(std::move(child));
    setNeedsDisplay();
    mChildren.back()->setNeedsDisplay(); // it may reach past this view
}

void View::removeChild(const View* child) {
    const auto isChild = [child](const std::shared_ptr<View>& each) { return each.get() == child; };
    if (std::none_of(mChildren.begin(), mChildren.end(), isChild)) return;
    if (Window* shownIn = window()) shownIn->viewWillLeave(*child);
    // Looked up again: what the subtree was told may have changed the children.
    const auto found = std::find_if(mChildren.begin(), mChildren.end(), isChild);
    if (found == mChildren.end()) return;
    (*found)->setNeedsDisplay(); // where it was, while it can still say so
    (*found)->mParent = nullptr;
    mChildren.erase(found);
    setNeedsDisplay();
}

void View::releaseChildren() noexcept {
    for (const auto& child : mChildren) child->mParent = nullptr;
    mChildren.clear();
}

Window* View::window() const {
    const View* view = this;
    while (view->mParent) view = view->mParent;
    return view->mWindow;
}

namespace {
/// How far a view may draw past its bounds (outlines stroked on its edge, small glows): that
/// much around it is drawn again with it.
constexpr double kOverdrawMargin = 4.0;
} // namespace

void View::setNeedsDisplay() {
    setNeedsDisplay({-kOverdrawMargin, -kOverdrawMargin, mFrame.width + 2.0 * kOverdrawMargin,
                     mFrame.height + 2.0 * kOverdrawMargin});
}

void View::setNeedsDisplay(Rect area) {
    Window* shownIn = window();
    if (!shownIn || area.width <= 0.0 || area.height <= 0.0) return;
    const Point origin = toWindow({area.x, area.y});
    shownIn->invalidate({origin.x, origin.y, area.width, area.height});
}

View* View::hitTest(Point location) {
    if (!bounds().contains(location)) return nullptr;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        const Rect childFrame = (*it)->frame();
        if (View* hit = (*it)->hitTest({location.x - childFrame.x, location.y - childFrame.y})) return hit;
    }
    return takesPointerInput() ? this : nullptr;
}

Point View::toWindow(Point location) const {
    for (const View* view = this; view; view = view->mParent) {
        location.x += view->mFrame.x;
        location.y += view->mFrame.y;
    }
    return location;
}

Point View::fromWindow(Point location) const {
    const Point origin = toWindow({0.0, 0.0});
    return {location.x - origin.x, location.y - origin.y};
}

} // namespace mirel::ui

namespace mirel::ui {

void Window::attachRootView(View& root, Window* window) { root.mWindow = window; }

} // namespace mirel::ui
