// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// A Window on Xlib: top-level or embedded in a host's X window, drawn double-buffered (the view
// tree is drawn into an offscreen image, then copied to the window in one step). Its size is
// fixed: the size hints say so to window managers and to hosts that embed it, and a window
// given another size anyway shows the same panel, clipped or with a margin, never laid out anew.
// It draws only while it shows: mapped, inside windows that are all mapped (a host hides an
// embedded editor by unmapping its own window, a window manager iconifies by unmapping the
// top-level), and not covered whole by other windows.
#include "ui/DamageRegion.h"
#include "ui/EventLoopImpl.h"
#include "ui/PointerRouter.h"
#include "ui/ViewDrawing.h"
#include "ui/X11Clipboard.h"
#include "ui/X11Input.h"
#include "ui/X11ErrorTrap.h"
#include "ui/X11KeyboardFocus.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace mirel::ui {

namespace {

constexpr long inputEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                                StructureNotifyMask | FocusChangeMask | VisibilityChangeMask;

/// The window a map, unmap or reparent event is about.
::Window subjectOf(const XEvent& event) {
    switch (event.type) {
    case MapNotify: return event.xmap.window;
    case UnmapNotify: return event.xunmap.window;
    case ReparentNotify: return event.xreparent.window;
    default: return None;
    }
}

unsigned int cursorFontShape(Cursor cursor) {
    switch (cursor) {
    case Cursor::resizeUpDown: return XC_sb_v_double_arrow;
    case Cursor::pointingHand: return XC_hand2;
    case Cursor::crosshair: return XC_crosshair;
    case Cursor::iBeam: return XC_xterm;
    case Cursor::arrow: break;
    }
    return XC_left_ptr;
}

/// What the window is drawn into before each copy to it: an image in the window's own pixel
/// format that Cairo keeps in memory shared with the X server where the server offers that (its
/// MIT-SHM images), so that the copy is the server's reading of it instead of a conversion and
/// a transfer of every pixel through the connection; otherwise an ordinary image.
cairo_surface_t* createBackBuffer(cairo_surface_t* window, int width, int height) {
    constexpr int kDepthWithoutAlpha = 24;
    const cairo_format_t format =
        cairo_xlib_surface_get_depth(window) == kDepthWithoutAlpha ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    return cairo_surface_create_similar_image(window, format, width, height);
}

int toPixels(double points, double scale) { return std::max(1, static_cast<int>(std::lround(points * scale))); }

class X11Window final : public Window, public LoopWindow {
public:
    X11Window(EventLoop& loop, const Options& options)
        : mLoop(loop.impl()), mDisplay(mLoop.display), mScale(options.scale > 0.0 ? options.scale : 1.0),
          mPixelWidth(toPixels(options.size.width, mScale)), mPixelHeight(toPixels(options.size.height, mScale)) {
        createNativeWindow(options);
        createInputContext();
        mClipboard.emplace(mDisplay, mWindow);
        mKeyboardFocus.emplace(mDisplay, mWindow);
        watchAncestors();
        mLoop.registerWindow(mWindow, this);
    }

    ~X11Window() override { close(); }

    void setRootView(std::shared_ptr<View> root) override {
        if (mRoot) {
            viewWillLeave(*mRoot);
            attachRootView(*mRoot, nullptr);
        }
        mRoot = std::move(root);
        mRouter.setRoot(mRoot.get());
        if (!mRoot) return;
        attachRootView(*mRoot, this);
        mRoot->setFrame({0.0, 0.0, mPixelWidth / mScale, mPixelHeight / mScale});
        invalidate();
    }

    View* rootView() const override { return mRoot.get(); }

    void show() override {
        if (!mOpen) return;
        XMapRaised(mDisplay, mWindow);
        XFlush(mDisplay);
    }

    void hide() override {
        if (!mOpen) return;
        // A top-level one is withdrawn, so that a window manager forgets it too.
        if (mTopLevel)
            XWithdrawWindow(mDisplay, mWindow, DefaultScreen(mDisplay));
        else
            XUnmapWindow(mDisplay, mWindow);
        XFlush(mDisplay);
        setViewable(false); // at once: the server's word on it comes later
    }

    bool isShowing() const override { return mOpen && mViewable && !mFullyObscured; }

    void close() override {
        if (!mOpen) return;
        releaseKeyboardFocus();
        mOpen = false;
        destroyBuffers();
        for (::Cursor& cursor : mCursors)
            if (cursor != None) XFreeCursor(mDisplay, cursor);
        if (mInputContext) XDestroyIC(mInputContext);
        mInputContext = nullptr;
        mLoop.unregisterWindow(mWindow);
        // A host may have destroyed the window it embedded this one in, and this one with it,
        // just before: its connection's requests and ours reach the server in either order.
        const X11ErrorTrap trap(mDisplay);
        if (!mDestroyed) XDestroyWindow(mDisplay, mWindow);
    }

    bool isOpen() const override { return mOpen; }
    unsigned long nativeHandle() const override { return mWindow; }
    double scale() const override { return mScale; }
    void invalidate() override { invalidate({0.0, 0.0, mPixelWidth / mScale, mPixelHeight / mScale}); }
    void invalidate(Rect area) override {
        mDamage.add(area);
        mNeedsPaint = true;
    }

    void setCursor(Cursor cursor) override {
        if (!mOpen || cursor == mCursor) return;
        mCursor = cursor;
        ::Cursor& native = mCursors[static_cast<size_t>(cursor)];
        if (native == None) native = XCreateFontCursor(mDisplay, cursorFontShape(cursor));
        XDefineCursor(mDisplay, mWindow, native);
    }

    void takeKeyboardFocus() override {
        if (mOpen) mKeyboardFocus->take(mLastInputTime);
    }
    void releaseKeyboardFocus() override {
        if (mOpen) mKeyboardFocus->release(mLastInputTime);
    }
    void viewWillLeave(const View& view) override { mRouter.viewWillLeave(view); }

    void setClipboardText(const std::string& text) override {
        if (mOpen) mClipboard->setText(text, mLastInputTime);
    }

    void requestClipboardText(std::function<void(const std::string& text)> receiver) override {
        if (mOpen) mClipboard->requestText(std::move(receiver), mLastInputTime);
    }

    uint64_t paintedFrames() const override { return mPaintedFrames; }

    void handleEvent(XEvent& event) override;
    void hierarchyChanged(const XEvent& event) override;
    void paintIfNeeded() override;

private:
    void createNativeWindow(const Options& options);
    void createInputContext();
    void becomeClosableByWindowManager(const Options& options);
    void declareFixedSize();
    void ensureBuffers();
    void destroyBuffers();
    void closeRequested();
    Point pointsOf(int x, int y) const { return {x / mScale, y / mScale}; }
    void applyRouterCursor() { setCursor(mRouter.cursor()); }
    void handleButtonPress(const XButtonEvent& event);
    void watchAncestors();
    bool liesIn(::Window window) const;
    void setViewable(bool viewable);
    void setFullyObscured(bool obscured);
    void showingMayHaveChanged(bool wasShowing);

    EventLoop::Impl& mLoop;
    Display* mDisplay;
    double mScale;
    const int mPixelWidth;
    const int mPixelHeight;
    ::Window mWindow = 0;
    Atom mDeleteWindowAtom = None;
    bool mOpen = true;
    bool mDestroyed = false; ///< by its host, with the window it lay in
    bool mTopLevel = false;
    bool mNeedsPaint = true;
    bool mViewable = false;      // it and every window it lies in are mapped
    bool mFullyObscured = false; // other windows cover all of it
    uint64_t mPaintedFrames = 0;
    std::vector<::Window> mAncestors; // the windows it lies in, parent first, the root left out
    DamageRegion mDamage; // in points: what changed since the last paint
    cairo_surface_t* mWindowSurface = nullptr;
    cairo_surface_t* mBackBuffer = nullptr;
    std::shared_ptr<View> mRoot;
    PointerRouter mRouter;
    Cursor mCursor = Cursor::arrow;
    std::array<::Cursor, 5> mCursors{None, None, None, None, None};
    XIC mInputContext = nullptr;
    std::optional<X11Clipboard> mClipboard;
    std::optional<X11KeyboardFocus> mKeyboardFocus;
    Time mLastInputTime = CurrentTime; // of the last key or button event: selections are timed by it
};

void X11Window::createNativeWindow(const Options& options) {
    const int screen = DefaultScreen(mDisplay);
    const ::Window parent = options.parent != 0 ? options.parent : RootWindow(mDisplay, screen);
    XSetWindowAttributes attributes{};
    attributes.event_mask = inputEventMask;
    attributes.background_pixel = BlackPixel(mDisplay, screen);
    mWindow = XCreateWindow(mDisplay, parent, 0, 0, static_cast<unsigned>(mPixelWidth),
                            static_cast<unsigned>(mPixelHeight), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWEventMask | CWBackPixel, &attributes);
    if (mWindow == 0) throw std::runtime_error("cannot create an X window");
    declareFixedSize();
    mTopLevel = options.parent == 0;
    if (mTopLevel) becomeClosableByWindowManager(options);
}

/// Typing goes through the loop's input method when there is one: the input method sees every
/// key first (XFilterEvent in the loop) and hands over finished text. The style asks for no
/// preedit or status drawing of ours, which every input method offers.
void X11Window::createInputContext() {
    if (!mLoop.inputMethod) return;
    mInputContext = XCreateIC(mLoop.inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                              mWindow, XNFocusWindow, mWindow, nullptr);
    if (!mInputContext) return;
    long filterMask = 0;
    XGetICValues(mInputContext, XNFilterEvents, &filterMask, nullptr);
    XSelectInput(mDisplay, mWindow, inputEventMask | filterMask);
    XSetICFocus(mInputContext);
}

void X11Window::becomeClosableByWindowManager(const Options& options) {
    XStoreName(mDisplay, mWindow, options.title.c_str());
    mDeleteWindowAtom = XInternAtom(mDisplay, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(mDisplay, mWindow, &mDeleteWindowAtom, 1);
}

/// One size only, in pixels, as smallest, largest and preferred: a window manager keeps a
/// top-level window at it, and hosts read it from an embedded window before they size the widget
/// around it (suil's wrappers for Qt and GTK do).
void X11Window::declareFixedSize() {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = mPixelWidth;
    hints->min_height = hints->max_height = hints->base_height = mPixelHeight;
    XSetWMNormalHints(mDisplay, mWindow, hints);
    XFree(hints);
}

void X11Window::ensureBuffers() {
    if (!mWindowSurface) {
        XWindowAttributes attributes;
        XGetWindowAttributes(mDisplay, mWindow, &attributes);
        mWindowSurface = cairo_xlib_surface_create(mDisplay, mWindow, attributes.visual, mPixelWidth, mPixelHeight);
    }
    if (!mBackBuffer) mBackBuffer = createBackBuffer(mWindowSurface, mPixelWidth, mPixelHeight);
}

void X11Window::destroyBuffers() {
    if (mBackBuffer) cairo_surface_destroy(mBackBuffer);
    if (mWindowSurface) cairo_surface_destroy(mWindowSurface);
    mBackBuffer = nullptr;
    mWindowSurface = nullptr;
}

// Only the damaged parts are drawn and sent: the back buffer keeps the rest from earlier frames
// (a new back buffer is damaged whole, see Expose).
void X11Window::paintIfNeeded() {
    if (!mNeedsPaint || !isShowing()) return;
    mNeedsPaint = false;
    const bool fresh = !mBackBuffer;
    ensureBuffers();
    const std::vector<Rect> pixels = fresh ? std::vector<Rect>{{0.0, 0.0, double(mPixelWidth), double(mPixelHeight)}}
                                           : mDamage.pixels(mScale, mPixelWidth, mPixelHeight);
    mDamage.clear();
    if (pixels.empty()) return;
    cairo_t* back = cairo_create(mBackBuffer);
    if (mRoot) drawViewTree(*mRoot, back, mScale, pixels);
    cairo_destroy(back);

    // One copy to the window per rectangle: its pixels replace the window's (the same as over
    // black, the window having no alpha), so the server gets images and no fill before them.
    cairo_t* front = cairo_create(mWindowSurface);
    cairo_set_operator(front, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(front, mBackBuffer, 0.0, 0.0);
    for (const Rect& each : pixels) {
        cairo_rectangle(front, each.x, each.y, each.width, each.height);
        cairo_fill(front);
    }
    cairo_destroy(front);
    cairo_surface_flush(mWindowSurface);
    ++mPaintedFrames;
}

/// Hears of the mapping of every window this one lies in, up to the top-level (or a window
/// manager's frame around it): the loop hands those events to `hierarchyChanged`. Walked again
/// whenever one of them, or this window, gets another parent.
void X11Window::watchAncestors() {
    const X11ErrorTrap trap(mDisplay); // the host may destroy its windows meanwhile
    mAncestors.clear();
    ::Window current = mWindow;
    while (true) {
        ::Window root = None;
        ::Window parent = None;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(mDisplay, current, &root, &parent, &children, &childCount)) return;
        if (children) XFree(children);
        if (parent == None || parent == root) return;
        // Keeps what this connection already selects there (the window may be one of ours).
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(mDisplay, parent, &attributes)) return;
        XSelectInput(mDisplay, parent, attributes.your_event_mask | StructureNotifyMask);
        mAncestors.push_back(parent);
        current = parent;
    }
}

bool X11Window::liesIn(::Window window) const {
    return std::find(mAncestors.begin(), mAncestors.end(), window) != mAncestors.end();
}

// The server tells whether the window is viewable (mapped, and every ancestor mapped); asked
// only when this window or one it lies in changed.
void X11Window::hierarchyChanged(const XEvent& event) {
    const ::Window subject = subjectOf(event);
    if (!mOpen || (subject != mWindow && !liesIn(subject))) return;
    if (event.type == ReparentNotify) watchAncestors();
    const X11ErrorTrap trap(mDisplay); // destroyed with the host's window, the answer is "no"
    XWindowAttributes attributes;
    if (XGetWindowAttributes(mDisplay, mWindow, &attributes)) setViewable(attributes.map_state == IsViewable);
}

void X11Window::setViewable(bool viewable) {
    const bool wasShowing = isShowing();
    mViewable = viewable;
    // A window that becomes viewable hears how covered it is then.
    if (!viewable) mFullyObscured = false;
    showingMayHaveChanged(wasShowing);
}

void X11Window::setFullyObscured(bool obscured) {
    const bool wasShowing = isShowing();
    mFullyObscured = obscured;
    showingMayHaveChanged(wasShowing);
}

/// What the window showed before it was hidden is out of date: it draws again whole.
void X11Window::showingMayHaveChanged(bool wasShowing) {
    if (isShowing() && !wasShowing) invalidate();
}

void X11Window::closeRequested() {
    // The owner may destroy this window from onClose, so nothing touches it afterwards.
    const auto notify = onClose;
    close();
    if (notify) notify();
}

void X11Window::handleButtonPress(const XButtonEvent& event) {
    const Modifiers modifiers = modifiersFromState(event.state);
    double deltaX = 0.0;
    double deltaY = 0.0;
    if (scrollDeltaForButton(event.button, deltaX, deltaY))
        mRouter.scroll(pointsOf(event.x, event.y), deltaX, deltaY, modifiers);
    else if (event.button <= 3)
        mRouter.press(pointsOf(event.x, event.y), static_cast<int>(event.button), modifiers, event.time / 1000.0);
}

void X11Window::handleEvent(XEvent& event) {
    if (mClipboard->handleEvent(event)) return;
    if (event.type == KeyPress) mLastInputTime = event.xkey.time;
    if (event.type == ButtonPress) mLastInputTime = event.xbutton.time;
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0) invalidate();
        break;
    case ConfigureNotify: return; // another size changes nothing inside (see the top)
    case DestroyNotify:
        // Gone with the host's window it lay in: nothing more is drawn into it or asked of it.
        if (event.xdestroywindow.window == mWindow) {
            mDestroyed = true;
            setViewable(false);
        }
        return;
    case VisibilityNotify: setFullyObscured(event.xvisibility.state == VisibilityFullyObscured); return;
    case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == mDeleteWindowAtom && mDeleteWindowAtom != None)
            closeRequested();
        return;
    case ButtonPress: handleButtonPress(event.xbutton); break;
    case ButtonRelease:
        if (event.xbutton.button <= 3)
            mRouter.release(pointsOf(event.xbutton.x, event.xbutton.y), static_cast<int>(event.xbutton.button),
                            modifiersFromState(event.xbutton.state));
        break;
    case MotionNotify:
        mRouter.move(pointsOf(event.xmotion.x, event.xmotion.y), modifiersFromState(event.xmotion.state));
        break;
    case EnterNotify:
        mRouter.move(pointsOf(event.xcrossing.x, event.xcrossing.y), modifiersFromState(event.xcrossing.state));
        break;
    case LeaveNotify: mRouter.leave(); break;
    case KeyPress: mRouter.key(keyEventFrom(event.xkey, mInputContext)); break;
    case FocusIn:
        if (mInputContext) XSetICFocus(mInputContext);
        return;
    default: return;
    }
    applyRouterCursor();
}

} // namespace

std::unique_ptr<Window> Window::create(EventLoop& loop, const Options& options) {
    return std::make_unique<X11Window>(loop, options);
}

} // namespace mirel::ui
