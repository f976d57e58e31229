// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A rectangle of the user interface that draws itself and handles pointer and keyboard input.
// Everything runs on the UI thread.

#include "ui/Geometry.h"
#include "ui/Graphics.h"

#include <memory>
#include <string>
#include <vector>

namespace mirel::ui {

class Window;

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false; ///< the Option key
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct PointerEvent {
    Point location;       ///< in the receiving view's coordinates
    Modifiers modifiers;  ///< held at the moment of the event
    int button = 1;       ///< 1 left, 2 middle, 3 right
    int clickCount = 1;   ///< 2 for the second press of a double click
};

struct ScrollEvent {
    Point location;
    double deltaX = 0.0;
    double deltaY = 0.0; ///< positive: scrolled up / away from the user
    Modifiers modifiers;
};

struct KeyEvent {
    std::string text;     ///< UTF-8 text typed, empty for other keys
    unsigned long keysym = 0;
    Modifiers modifiers;

    /// Ctrl with `letter` (lower case), whether or not Shift or Caps Lock made it a capital.
    bool isControlChord(char letter) const {
        return modifiers.control && (keysym == static_cast<unsigned long>(letter) ||
                                     keysym == static_cast<unsigned long>(letter - 'a' + 'A'));
    }
};

enum class Cursor { arrow, resizeUpDown, pointingHand, crosshair, iBeam };

class View : public std::enable_shared_from_this<View> {
public:
    virtual ~View() = default;

    /// Position and size in the parent's coordinates.
    Rect frame() const { return mFrame; }
    void setFrame(Rect frame);
    Rect bounds() const { return {0.0, 0.0, mFrame.width, mFrame.height}; }

    void addChild(std::shared_ptr<View> child);
    void removeChild(const View* child);
    /// Lets every child go without asking for a redraw: for a destructor whose children observe
    /// its members, so they go while those still exist (the window may already be gone).
    void releaseChildren() noexcept;
    const std::vector<std::shared_ptr<View>>& children() const { return mChildren; }
    View* parent() const { return mParent; }
    /// The window showing this view, or null.
    Window* window() const;

    /// Asks for the window to be drawn again where this view lies.
    void setNeedsDisplay();
    /// Asks for only `area` (in this view's coordinates) to be drawn again: for a view that
    /// knows which part of it changed, such as an animation that moves in a band of it.
    void setNeedsDisplay(Rect area);

    // ---- Overridables ---------------------------------------------------------------------
    /// Draws the view in its own coordinates; children are drawn afterwards, on top.
    virtual void draw(Graphics&) {}
    /// Called after the frame changed; place children here.
    virtual void layout() {}
    /// A press: return true to take this pointer gesture (drags and the release then come here
    /// whatever the pointer's position, until the release).
    virtual bool pointerDown(const PointerEvent&) { return false; }
    virtual void pointerDragged(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&) {}
    virtual void pointerEntered(const PointerEvent&) {}
    virtual void pointerMoved(const PointerEvent&) {}
    virtual void pointerExited() {}
    virtual bool scrolled(const ScrollEvent&) { return false; }
    /// Keys go to the view that took the last press, and up its parents until one takes it.
    virtual bool keyPressed(const KeyEvent&) { return false; }
    virtual Cursor cursorAt(Point) const { return Cursor::arrow; }
    /// False for decorations that let the pointer through to what lies below.
    virtual bool takesPointerInput() const { return true; }
    /// Told when the view gains (a press it took) or loses (a press elsewhere, or the view
    /// leaving the window's tree) the keyboard.
    virtual void focusChanged(bool /*focused*/) {}
    /// True for views whose children are cut off at the view's bounds (scroll areas).
    virtual bool clipsToBounds() const { return false; }
    /// True for views whose own drawing covers every pixel of their bounds with opaque colour:
    /// a window whose root view is opaque need not clear what it draws again.
    virtual bool isOpaque() const { return false; }

    /// The deepest view under `location` (in this view's coordinates) that takes pointer input.
    View* hitTest(Point location);
    /// `location` in this view's coordinates converted to the window's, and back.
    Point toWindow(Point location) const;
    Point fromWindow(Point location) const;

private:
    friend class Window;
    Rect mFrame;
    View* mParent = nullptr;
    Window* mWindow = nullptr; // set on the root view only
    std::vector<std::shared_ptr<View>> mChildren;
};

} // namespace mirel::ui
