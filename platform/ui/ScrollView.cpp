// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/ScrollView.h"

#include <algorithm>

namespace mirel::ui {

namespace {
const Colour kIndicatorColour{1.0, 1.0, 1.0, 0.35};
}

/// The thumb along the right edge; dragging it scrolls in proportion.
class ScrollView::Indicator : public View {
public:
    explicit Indicator(ScrollView& owner) : mOwner(owner) {}

    void draw(Graphics& graphics) override {
        const Rect r = bounds();
        if (r.height <= 0.0) return;
        graphics.fill(Path().addRoundedRect(r, r.width / 2.0, false), kIndicatorColour);
    }
    bool pointerDown(const PointerEvent& event) override {
        mLastY = toWindow(event.location).y;
        return bounds().height > 0.0;
    }
    void pointerDragged(const PointerEvent& event) override {
        const double y = toWindow(event.location).y;
        const double track = mOwner.bounds().height - frame().height;
        if (track > 0.0) mOwner.setOffset(mOwner.offset() + (y - mLastY) * mOwner.maximumOffset() / track);
        mLastY = y;
    }

private:
    ScrollView& mOwner;
    double mLastY = 0.0;
};

ScrollView::ScrollView(std::shared_ptr<View> content)
    : mContent(std::move(content)), mIndicator(std::make_shared<Indicator>(*this)) {
    addChild(mContent);
    addChild(mIndicator);
}

void ScrollView::setContentHeight(double contentHeight) {
    mContentHeight = contentHeight;
    setOffset(mOffset);
}

double ScrollView::maximumOffset() const { return std::max(0.0, mContentHeight - bounds().height); }

void ScrollView::setOffset(double offset) {
    mOffset = std::clamp(offset, 0.0, maximumOffset());
    layout();
    setNeedsDisplay();
}

Rect ScrollView::indicatorFrame() const {
    const double visible = bounds().height;
    if (mContentHeight <= visible || visible <= 0.0) return {bounds().width - indicatorWidth - indicatorInset, 0.0, indicatorWidth, 0.0};
    const double length = std::max(minimumIndicatorLength, visible * visible / mContentHeight);
    const double top = (visible - length) * (mOffset / maximumOffset());
    return {bounds().width - indicatorWidth - indicatorInset, top, indicatorWidth, length};
}

void ScrollView::layout() {
    mContent->setFrame({0.0, -mOffset, bounds().width, mContentHeight});
    mIndicator->setFrame(indicatorFrame());
}

bool ScrollView::scrolled(const ScrollEvent& event) {
    if (maximumOffset() <= 0.0) return false;
    setOffset(mOffset - event.deltaY * pointsPerWheelStep);
    return true;
}

} // namespace mirel::ui
