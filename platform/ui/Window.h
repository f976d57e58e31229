// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A window on the X display, drawn double-buffered with Cairo, showing one root view; and the
// event loop that drives windows, timers and per-frame animation on the UI thread.
//
// A window has one size, the one it is made with: it tells window managers and embedding hosts
// so (its X size hints), and when given another size anyway its root view keeps its frame,
// shown clipped in a smaller window, never laid out for the smaller size.

#include "ui/Geometry.h"
#include "ui/Scheduler.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace mirel::ui {

class EventLoop;

class Window {
public:
    struct Options {
        Size size{900.0, 600.0};  ///< in points; the window's one size
        std::string title = "Mirel";
        unsigned long parent = 0; ///< X window to embed into (LV2 editors, our host); 0 = top-level
        double scale = 1.0;       ///< pixels per point
    };
    /// Opens a window on `loop`'s display; throws std::runtime_error when it cannot.
    static std::unique_ptr<Window> create(EventLoop& loop, const Options& options);
    virtual ~Window() = default;

    virtual void setRootView(std::shared_ptr<View> root) = 0;
    virtual View* rootView() const = 0;
    /// Maps the window; it draws again, whole, once the server shows it.
    virtual void show() = 0;
    /// Unmaps the window; it draws nothing until shown again.
    virtual void hide() = 0;
    /// Whether anything of the window can be seen: it and every window it lies in are mapped
    /// and other windows do not cover all of it. Only a window that shows draws.
    virtual bool isShowing() const = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// The X window id.
    virtual unsigned long nativeHandle() const = 0;
    virtual double scale() const = 0;
    /// Draws again at the next opportunity.
    virtual void invalidate() = 0;
    /// Draws `area` (in window points) again at the next opportunity; the rest of the window
    /// keeps what it shows.
    virtual void invalidate(Rect area) = 0;
    virtual void setCursor(Cursor cursor) = 0;
    /// How many times the window drew and sent a picture to the server, for tests and
    /// benchmarks that check when it draws.
    virtual uint64_t paintedFrames() const = 0;

    /// Takes the keyboard for this window, for a view that edits text: a host that embeds the
    /// window keeps the keyboard on a window of its own otherwise, and its shortcuts take the
    /// typing. Remembers which window had the keyboard.
    virtual void takeKeyboardFocus() = 0;
    /// Gives the keyboard back to the window that had it before `takeKeyboardFocus`, if this
    /// window still has it. Closing the window does so too.
    virtual void releaseKeyboardFocus() = 0;
    /// Called by a view before `view` and its subtree leave this window's view tree: a view of
    /// the subtree that holds the keyboard is told it lost it while it can still reach the window.
    virtual void viewWillLeave(const View& view) = 0;

    /// Puts `text` (UTF-8) on the system clipboard.
    virtual void setClipboardText(const std::string& text) = 0;
    /// Asks for the clipboard's text; `receiver` gets it later on the UI thread (the owner may
    /// be another program), and not at all when the clipboard holds no text.
    virtual void requestClipboardText(std::function<void(const std::string& text)> receiver) = 0;

    /// Called on the UI thread when the user closes the window.
    std::function<void()> onClose;

protected:
    /// For window implementations: makes `root` (and so its subtree) answer `window()` with
    /// `window`, or with null.
    static void attachRootView(View& root, Window* window);
};

/// The UI thread's loop. Either `run` it (a stand-alone program) or call `idle` regularly (an
/// LV2 host's idle callback): `idle` never blocks.
class EventLoop final : public Scheduler {
public:
    /// Connects to the X display (`DISPLAY`); throws std::runtime_error when there is none.
    EventLoop();
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    /// Handles events, timers and animation frames until `quit` or until every window closed.
    void run();
    void quit();
    /// Handles what is pending now and returns at once.
    void idle();

    uint64_t addTimer(double intervalSeconds, std::function<void()> callback) override;
    void removeTimer(uint64_t id) override;
    /// Frame callbacks run at 60 Hz while any of the loop's windows shows (or while it has no
    /// window): they animate what is drawn, and nothing hidden is drawn.
    uint64_t addFrameCallback(std::function<void(double seconds)> callback) override;
    void removeFrameCallback(uint64_t id) override;
    void post(std::function<void()> work) override;

    /// Monotonic seconds (double precision).
    static double now();

    struct Impl;
    Impl& impl() { return *mImpl; }

private:
    std::unique_ptr<Impl> mImpl;
};

/// Draws `root` (laid out at `size`) into a new offscreen ARGB image at `scale` pixels per
/// point. For tests and benchmarks; the caller destroys the surface (cairo_surface_destroy).
cairo_surface_t* renderToImage(View& root, Size size, double scale = 1.0);

} // namespace mirel::ui
