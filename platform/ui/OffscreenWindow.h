// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A window without a display, for tests and benchmarks: it keeps a back buffer and, like the
// X11 window, draws into it only the rectangles its views reported changed, in whole pixels.

#include "ui/DamageRegion.h"
#include "ui/Window.h"

namespace mirel::ui {

class OffscreenWindow final : public Window {
public:
    explicit OffscreenWindow(Size size, double scale = 1.0);
    ~OffscreenWindow() override;
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    /// Draws what changed since the last paint (all of it at first).
    void paint();
    /// The back buffer: ARGB, `size` times the scale.
    cairo_surface_t* buffer() const { return mBuffer; }

    void setRootView(std::shared_ptr<View> root) override;
    View* rootView() const override { return mRoot.get(); }
    void show() override {}
    void hide() override {}
    bool isShowing() const override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    unsigned long nativeHandle() const override { return 0; }
    double scale() const override { return mScale; }
    void invalidate() override { invalidate({0.0, 0.0, mSize.width, mSize.height}); }
    void invalidate(Rect area) override { mDamage.add(area); }
    void setCursor(Cursor) override {}
    void takeKeyboardFocus() override {}
    void releaseKeyboardFocus() override {}
    void viewWillLeave(const View&) override {}
    uint64_t paintedFrames() const override { return mPaintedFrames; }
    void setClipboardText(const std::string&) override {}
    void requestClipboardText(std::function<void(const std::string&)>) override {}

private:
    Size mSize;
    double mScale;
    cairo_surface_t* mBuffer;
    std::shared_ptr<View> mRoot;
    DamageRegion mDamage; // in points
    uint64_t mPaintedFrames = 0;
};

} // namespace mirel::ui
