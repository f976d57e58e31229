// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Internal: the event loop's state, shared with the X11 windows it drives.

#include "Window.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace mirel::ui {

/// What the loop needs of a window: its events and its coalesced redraw.
class LoopWindow {
public:
    virtual ~LoopWindow() = default;
    virtual void handleEvent(XEvent& event) = 0;
    /// Draws if something invalidated the window since the last draw.
    virtual void paintIfNeeded() = 0;
    virtual bool isOpen() const = 0;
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
    uint64_t lastId = 0;

    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;

    std::map<::Window, LoopWindow*> windows;
    bool anyWindowOpened = false;
    bool quitRequested = false;

    void registerWindow(::Window id, LoopWindow* window);
    void unregisterWindow(::Window id);
};

} // namespace mirel::ui
