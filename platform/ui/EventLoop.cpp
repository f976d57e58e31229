// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// The UI thread's loop: X events, work posted from other threads, repeating timers and the
// 60 Hz frame clock, then at most one redraw per invalidated window per iteration.
#include "ui/EventLoopImpl.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace mirel::ui {

namespace {

constexpr double frameInterval = 1.0 / 60.0;

void drainWakeFd(int fd) {
    uint64_t count = 0;
    while (read(fd, &count, sizeof count) > 0) {
    }
}

bool changesHierarchy(const XEvent& event) {
    return event.type == MapNotify || event.type == UnmapNotify || event.type == ReparentNotify;
}

/// The event may be about a window another one lies in (a host's, or one of ours holding
/// another), so every window hears of it.
void tellHierarchyChanged(EventLoop::Impl& loop, const XEvent& event) {
    std::vector<LoopWindow*> windows;
    for (const auto& entry : loop.windows) windows.push_back(entry.second);
    for (LoopWindow* window : windows) window->hierarchyChanged(event);
}

void handleXEvents(EventLoop::Impl& loop) {
    while (XPending(loop.display) > 0) {
        XEvent event;
        XNextEvent(loop.display, &event);
        if (XFilterEvent(&event, None)) continue; // taken by the input method (e.g. a dead key)
        if (event.type == MappingNotify) {
            // Programs that type characters missing from the keyboard map them onto a spare key
            // for a moment: keys are only read right with the new map.
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        const auto found = loop.windows.find(event.xany.window);
        if (found != loop.windows.end()) found->second->handleEvent(event);
        if (changesHierarchy(event)) tellHierarchyChanged(loop, event);
    }
}

/// The input method named by XMODIFIERS, or the built-in one that composes dead keys; null
/// when the locale is not supported or the named one is not running.
XIM openInputMethod(Display* display) {
    if (!XSupportsLocale()) return nullptr;
    XSetLocaleModifiers("");
    return XOpenIM(display, nullptr, nullptr, nullptr);
}

void runPosted(EventLoop::Impl& loop) {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(loop.postedMutex);
        work.swap(loop.posted);
    }
    for (auto& each : work) each();
}

/// Each due timer fires once; one that fell far behind skips what it missed.
void runDueTimers(EventLoop::Impl& loop, double now) {
    std::vector<uint64_t> due;
    for (const auto& [id, timer] : loop.timers)
        if (timer.due <= now) due.push_back(id);
    for (const uint64_t id : due) {
        const auto found = loop.timers.find(id); // an earlier callback may have removed it
        if (found == loop.timers.end()) continue;
        found->second.due = std::max(found->second.due + found->second.interval, now);
        const auto callback = found->second.callback; // the callback may remove its own timer
        callback();
    }
}

/// Frames keep to a fixed timeline of display periods: each frame's time is its deadline on
/// that timeline, and the next deadline is one period later. A loop that fell behind runs one
/// frame for the latest deadline it missed and skips the others, instead of catching up in a
/// burst, so animations move by whole periods and never faster than real time.
///
/// While no window shows, frames pause; the first frame after it runs at once and starts the
/// timeline again from there.
void runFrameIfDue(EventLoop::Impl& loop, double now) {
    if (!loop.framesWanted()) {
        loop.framesPaused = true;
        return;
    }
    if (loop.framesPaused) {
        loop.framesPaused = false;
        loop.nextFrameDue = now;
    }
    if (loop.frameCallbacks.empty() || now < loop.nextFrameDue) return;
    const double missedPeriods = std::floor((now - loop.nextFrameDue) / frameInterval);
    const double frameTime = loop.nextFrameDue + missedPeriods * frameInterval;
    loop.nextFrameDue = frameTime + frameInterval;
    std::vector<uint64_t> ids;
    for (const auto& entry : loop.frameCallbacks) ids.push_back(entry.first);
    for (const uint64_t id : ids) {
        const auto found = loop.frameCallbacks.find(id);
        if (found == loop.frameCallbacks.end()) continue;
        const auto callback = found->second;
        callback(frameTime);
    }
}

void paintWindows(EventLoop::Impl& loop) {
    std::vector<LoopWindow*> windows;
    for (const auto& entry : loop.windows) windows.push_back(entry.second);
    for (LoopWindow* window : windows) window->paintIfNeeded();
    XFlush(loop.display);
}

void iterate(EventLoop::Impl& loop) {
    handleXEvents(loop);
    runPosted(loop);
    const double now = EventLoop::now();
    runDueTimers(loop, now);
    runFrameIfDue(loop, now);
    paintWindows(loop);
}

/// Milliseconds until the next timer or frame, or -1 to wait for events only.
int pollTimeout(const EventLoop::Impl& loop) {
    double next = INFINITY;
    for (const auto& entry : loop.timers) next = std::min(next, entry.second.due);
    if (!loop.frameCallbacks.empty() && loop.framesWanted()) next = std::min(next, loop.nextFrameDue);
    if (std::isinf(next)) return -1;
    const double wait = next - EventLoop::now();
    return wait <= 0.0 ? 0 : static_cast<int>(std::ceil(wait * 1000.0));
}

void waitForWork(EventLoop::Impl& loop) {
    XFlush(loop.display);
    if (XPending(loop.display) > 0) return;
    {
        std::lock_guard lock(loop.postedMutex);
        if (!loop.posted.empty()) return;
    }
    pollfd fds[2] = {{ConnectionNumber(loop.display), POLLIN, 0}, {loop.wakeFd, POLLIN, 0}};
    if (poll(fds, 2, pollTimeout(loop)) > 0 && (fds[1].revents & POLLIN)) drainWakeFd(loop.wakeFd);
}

bool shouldStop(const EventLoop::Impl& loop) {
    if (loop.quitRequested) return true;
    if (!loop.anyWindowOpened) return false;
    return std::none_of(loop.windows.begin(), loop.windows.end(),
                        [](const auto& entry) { return entry.second->isOpen(); });
}

} // namespace

void EventLoop::Impl::registerWindow(::Window id, LoopWindow* window) {
    windows[id] = window;
    anyWindowOpened = true;
}

void EventLoop::Impl::unregisterWindow(::Window id) { windows.erase(id); }

bool EventLoop::Impl::framesWanted() const {
    return !anyWindowOpened ||
           std::any_of(windows.begin(), windows.end(), [](const auto& entry) { return entry.second->isShowing(); });
}

EventLoop::EventLoop() : mImpl(std::make_unique<Impl>()) {
    mImpl->display = XOpenDisplay(nullptr);
    if (!mImpl->display) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    mImpl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mImpl->wakeFd < 0) {
        XCloseDisplay(mImpl->display);
        throw std::runtime_error("cannot create the event loop's wake-up descriptor");
    }
    mImpl->inputMethod = openInputMethod(mImpl->display);
    mImpl->nextFrameDue = now();
}

EventLoop::~EventLoop() {
    if (mImpl->inputMethod) XCloseIM(mImpl->inputMethod);
    close(mImpl->wakeFd);
    XCloseDisplay(mImpl->display);
}

void EventLoop::run() {
    mImpl->quitRequested = false;
    while (true) {
        iterate(*mImpl);
        if (shouldStop(*mImpl)) break;
        waitForWork(*mImpl);
    }
}

void EventLoop::quit() {
    mImpl->quitRequested = true;
    post([] {}); // wakes `run` when called from another thread
}

void EventLoop::idle() { iterate(*mImpl); }

uint64_t EventLoop::addTimer(double intervalSeconds, std::function<void()> callback) {
    const uint64_t id = ++mImpl->lastId;
    mImpl->timers[id] = {intervalSeconds, now() + intervalSeconds, std::move(callback)};
    return id;
}

void EventLoop::removeTimer(uint64_t id) { mImpl->timers.erase(id); }

uint64_t EventLoop::addFrameCallback(std::function<void(double seconds)> callback) {
    if (mImpl->frameCallbacks.empty()) mImpl->nextFrameDue = now();
    const uint64_t id = ++mImpl->lastId;
    mImpl->frameCallbacks[id] = std::move(callback);
    return id;
}

void EventLoop::removeFrameCallback(uint64_t id) { mImpl->frameCallbacks.erase(id); }

void EventLoop::post(std::function<void()> work) {
    {
        std::lock_guard lock(mImpl->postedMutex);
        mImpl->posted.push_back(std::move(work));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(mImpl->wakeFd, &one, sizeof one);
}

double EventLoop::now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

} // namespace mirel::ui
