// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: the event loop's state, shared with the X11 windows it drives.

#include "ui/Window.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace mirel::ui {

/// What the loop needs of a window: its events, its coalesced redraw and whether it shows.
class LoopWindow {
public:
    virtual ~LoopWindow() = default;
    virtual void handleEvent(XEvent& event) = 0;
    /// A window was mapped, unmapped or given another parent: this one or one it may lie in,
    /// so whether this one shows may have changed. Every window hears of every such event.
    virtual void hierarchyChanged(const XEvent& event) = 0;
    /// Draws if something invalidated the window since the last draw and it shows.
    virtual void paintIfNeeded() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isShowing() const = 0;
};

struct EventLoop::Impl {
    Display* display = nullptr;
    /// The X input method typing goes through, or null when none could be opened (keys are
    /// then translated on their own).
    XIM inputMethod = nullptr;
    int wakeFd = -1; // an eventfd that `post` writes to wake a blocked `run`

    struct Timer {
        double interval;
        double due;
        std::function<void()> callback;
    };
    std::map<uint64_t, Timer> timers;
    std::map<uint64_t, std::function<void(double)>> frameCallbacks;
    double nextFrameDue = 0.0;
    bool framesPaused = false; ///< while no window shows
    uint64_t lastId = 0;

    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;

    std::map<::Window, LoopWindow*> windows;
    bool anyWindowOpened = false;
    bool quitRequested = false;

    void registerWindow(::Window id, LoopWindow* window);
    void unregisterWindow(::Window id);
    /// Whether frames run: one of the loop's windows shows, or it never had one.
    bool framesWanted() const;
};

} // namespace mirel::ui
