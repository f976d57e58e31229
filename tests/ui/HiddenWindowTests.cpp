// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// A window embedded in another program's windows, as an editor in a host (or a window of its
// own), hidden in every way a host, a window manager or its owner hides it: while hidden it
// draws nothing and the frame clock that animates it stands still; shown again, it draws again,
// whole. Frames are counted, never timed.
#include "ui/Window.h"
#include "support/RecordingView.h"
#include "support/UiTestSupport.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>

using namespace mirel;

namespace {

constexpr int kHiddenIdleCycles = 20;
constexpr auto kIdleCyclePause = std::chrono::milliseconds(20); // more than one frame period
constexpr double kPumpDeadlineSeconds = 10.0;
constexpr double kPollSeconds = 0.05;

/// Another program's windows on its own connection: a top-level `outer` holding `inner`, which
/// holds the window under test; `cover`, a top-level over all of them once mapped; `holder`, an
/// unmapped top-level.
struct HostWindows {
    HostWindows() : display(XOpenDisplay(nullptr)) {
        const ::Window root = DefaultRootWindow(display);
        outer = XCreateSimpleWindow(display, root, 0, 0, 300, 200, 0, 0, 0);
        inner = XCreateSimpleWindow(display, outer, 10, 10, 200, 100, 0, 0, 0);
        cover = XCreateSimpleWindow(display, root, 0, 0, 400, 300, 0, 0, 0);
        holder = XCreateSimpleWindow(display, root, 500, 500, 300, 200, 0, 0, 0);
        XMapWindow(display, inner);
        XMapWindow(display, outer);
        XSync(display, False);
    }
    ~HostWindows() {
        for (const ::Window window : {cover, holder, outer})
            if (window != 0) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    Display* display;
    ::Window outer = 0;
    ::Window inner = 0;
    ::Window cover = 0;
    ::Window holder = 0;
};

/// Something done to the window under test or to the host's windows, on the host's connection.
using HostAction = void (*)(Display* host, const HostWindows& windows, ui::Window& window);

struct HidingWay {
    const char* name;
    HostAction hide;
    HostAction show;
    bool topLevel = false; ///< a window of its own rather than one in the host's
};

void PrintTo(const HidingWay& way, std::ostream* out) { *out << way.name; }

const HidingWay kHidingWays[] = {
    {"ItsOwnerHidesIt", [](Display*, const HostWindows&, ui::Window& w) { w.hide(); },
     [](Display*, const HostWindows&, ui::Window& w) { w.show(); }},
    {"ItsOwnerHidesItsTopLevelWindow", [](Display*, const HostWindows&, ui::Window& w) { w.hide(); },
     [](Display*, const HostWindows&, ui::Window& w) { w.show(); }, true},
    {"AnotherProgramUnmapsIt", [](Display* d, const HostWindows&, ui::Window& w) { XUnmapWindow(d, w.nativeHandle()); },
     [](Display* d, const HostWindows&, ui::Window& w) { XMapWindow(d, w.nativeHandle()); }},
    {"TheHostUnmapsTheWindowItLiesIn", [](Display* d, const HostWindows& h, ui::Window&) { XUnmapWindow(d, h.inner); },
     [](Display* d, const HostWindows& h, ui::Window&) { XMapWindow(d, h.inner); }},
    {"TheHostsTopLevelIsIconified", [](Display* d, const HostWindows& h, ui::Window&) { XUnmapWindow(d, h.outer); },
     [](Display* d, const HostWindows& h, ui::Window&) { XMapWindow(d, h.outer); }},
    {"AnotherWindowCoversItWhole", [](Display* d, const HostWindows& h, ui::Window&) { XMapRaised(d, h.cover); },
     [](Display* d, const HostWindows& h, ui::Window&) { XUnmapWindow(d, h.cover); }},
    // The window it lies in moves into a hidden one, which is mapped later: the window hears of
    // windows it came to lie in after it opened.
    {"TheHostMovesItIntoAHiddenWindow",
     [](Display* d, const HostWindows& h, ui::Window&) { XReparentWindow(d, h.inner, h.holder, 0, 0); },
     [](Display* d, const HostWindows& h, ui::Window&) { XMapWindow(d, h.holder); }},
};

class HiddenWindow : public ::testing::TestWithParam<HidingWay> {
protected:
    static void SetUpTestSuite() { server = std::make_unique<test::XvfbServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    /// Idles the loop until `done` holds; false when a generous deadline passes first.
    bool pumpUntil(const std::function<bool()>& done) {
        const double deadline = ui::EventLoop::now() + kPumpDeadlineSeconds;
        while (!done()) {
            if (ui::EventLoop::now() > deadline) return false;
            loop.idle();
            std::this_thread::sleep_for(kIdleCyclePause);
        }
        return true;
    }

    /// Does `action` and waits until the server has done it.
    void apply(HostAction action, ui::Window& window) {
        action(host.display, host, window);
        XSync(host.display, False);
    }

    static inline std::unique_ptr<test::XvfbServer> server;
    ui::EventLoop loop;
    HostWindows host;
};

// A frame callback animates one view, as the editor's animation does; a timer changes another
// all the while, as the editor's poll of the effect does; the third view is drawn only when the
// whole window is.
TEST_P(HiddenWindow, DrawsNothingAndStandsStillWhileHiddenAndDrawsWholeWhenShownAgain) {
    auto window = ui::Window::create(loop, {{150, 50}, "", GetParam().topLevel ? 0 : host.inner, 1.0});
    auto root = std::make_shared<ui::View>();
    auto animated = std::make_shared<test::RecordingView>();
    auto polled = std::make_shared<test::RecordingView>();
    auto still = std::make_shared<test::RecordingView>();
    for (const auto& view : {animated, polled, still}) root->addChild(view);
    animated->setFrame({0, 0, 50, 50});
    polled->setFrame({50, 0, 50, 50});
    still->setFrame({100, 0, 50, 50});
    window->setRootView(root);
    int frames = 0;
    loop.addFrameCallback([&](double) {
        ++frames;
        animated->setNeedsDisplay();
    });
    loop.addTimer(kPollSeconds, [&] { polled->setNeedsDisplay(); });
    window->show();
    ASSERT_TRUE(pumpUntil([&] { return window->paintedFrames() >= 3; })) << "a shown window keeps drawing";
    EXPECT_TRUE(window->isShowing());

    apply(GetParam().hide, *window);
    ASSERT_TRUE(pumpUntil([&] { return !window->isShowing(); })) << "the window did not notice";
    const uint64_t paintedWhenHidden = window->paintedFrames();
    const int framesWhenHidden = frames;
    for (int cycle = 0; cycle < kHiddenIdleCycles; ++cycle) {
        loop.idle();
        std::this_thread::sleep_for(kIdleCyclePause);
    }
    EXPECT_EQ(window->paintedFrames(), paintedWhenHidden) << "drew while hidden";
    EXPECT_EQ(frames, framesWhenHidden) << "animated while hidden";

    const int stillDrawsWhenHidden = still->draws;
    apply(GetParam().show, *window);
    EXPECT_TRUE(pumpUntil([&] { return window->paintedFrames() >= paintedWhenHidden + 3; }))
        << "did not draw again once shown";
    EXPECT_GT(frames, framesWhenHidden);
    EXPECT_GT(still->draws, stillDrawsWhenHidden) << "not drawn whole once shown";
}

// A host that destroys its window, and with it the editor's inside, before it lets the editor
// close: the editor draws no more and closes without an X error (which would end the host).
TEST(DestroyedHostWindow, StopsTheDrawingAndLeavesTheHostRunning) {
    const test::XvfbServer server;
    ui::EventLoop loop;
    auto host = std::make_unique<HostWindows>();
    auto window = ui::Window::create(loop, {{150, 50}, "", host->inner, 1.0});
    auto root = std::make_shared<test::RecordingView>();
    window->setRootView(root);
    window->show();
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return window->paintedFrames() >= 1; }));
    XDestroyWindow(host->display, std::exchange(host->outer, 0));
    XSync(host->display, False);
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return !window->isShowing(); }));
    root->setNeedsDisplay();
    const uint64_t painted = window->paintedFrames();
    loop.idle();
    EXPECT_EQ(window->paintedFrames(), painted);
    window.reset();
    host.reset();
    loop.idle();
}

INSTANTIATE_TEST_SUITE_P(Ways, HiddenWindow, ::testing::ValuesIn(kHidingWays),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
