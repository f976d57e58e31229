// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// The event loop and windows on a private X server: timers, posted work, the frame clock,
// coalesced redraws, a window's one size, and real pointer input from xdotool.
#include "support/UiTestSupport.h"
#include "ui/Window.h"
#include "support/RecordingView.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace mirel;

namespace {

class XServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<test::XvfbServer>(); }
    static void TearDownTestSuite() { server.reset(); }


    /// Stops a `run` that would otherwise never end; records that it had to.
    static uint64_t addSafetyStop(ui::EventLoop& loop, bool& stopped) {
        return loop.addTimer(10.0, [&loop, &stopped] {
            stopped = true;
            loop.quit();
        });
    }

    static inline std::unique_ptr<test::XvfbServer> server;
};

} // namespace

TEST_F(XServerTest, TimersRepeatUntilRemovedAndQuitEndsRun) {
    ui::EventLoop loop;
    bool safetyStopped = false;
    addSafetyStop(loop, safetyStopped);
    int fastTicks = 0;
    int slowTicks = 0;
    uint64_t fast = 0;
    fast = loop.addTimer(0.005, [&] {
        if (++fastTicks == 3) loop.removeTimer(fast);
    });
    loop.addTimer(0.05, [&] {
        if (++slowTicks == 2) loop.quit();
    });
    loop.run();
    EXPECT_FALSE(safetyStopped);
    EXPECT_EQ(fastTicks, 3);
    EXPECT_EQ(slowTicks, 2);
}

TEST_F(XServerTest, WorkPostedFromAnotherThreadWakesRunAndRunsOnTheLoopThread) {
    ui::EventLoop loop;
    bool safetyStopped = false;
    addSafetyStop(loop, safetyStopped);
    std::thread::id ranOn;
    std::vector<int> order;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int i = 0; i < 3; ++i) loop.post([&order, i] { order.push_back(i); });
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            loop.quit();
        });
    });
    loop.run();
    poster.join();
    EXPECT_FALSE(safetyStopped);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(XServerTest, IdleReturnsAtOnceAndRunsPendingWork) {
    ui::EventLoop loop;
    loop.idle(); // nothing to do: must not block
    bool ran = false;
    loop.post([&] { ran = true; });
    loop.idle();
    EXPECT_TRUE(ran);
}

TEST_F(XServerTest, FrameCallbacksGetIncreasingMonotonicTimes) {
    ui::EventLoop loop;
    bool safetyStopped = false;
    addSafetyStop(loop, safetyStopped);
    std::vector<double> times;
    const double start = ui::EventLoop::now();
    uint64_t frames = 0;
    frames = loop.addFrameCallback([&](double seconds) {
        times.push_back(seconds);
        if (times.size() == 5) {
            loop.removeFrameCallback(frames);
            loop.quit();
        }
    });
    loop.run();
    const double end = ui::EventLoop::now();
    EXPECT_FALSE(safetyStopped);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_GE(times.front(), start);
    EXPECT_LE(times.back(), end);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
}

TEST_F(XServerTest, FramesKeepToTheDisplayTimelineAndSkipWhatASlowFrameMissed) {
    constexpr double period = 1.0 / 60.0;
    constexpr int slowFrame = 2;
    ui::EventLoop loop;
    bool safetyStopped = false;
    addSafetyStop(loop, safetyStopped);
    std::vector<double> times;
    uint64_t frames = 0;
    frames = loop.addFrameCallback([&](double seconds) {
        times.push_back(seconds);
        if (times.size() == slowFrame) std::this_thread::sleep_for(std::chrono::milliseconds(40)); // 2.4 periods
        if (times.size() == 8) {
            loop.removeFrameCallback(frames);
            loop.quit();
        }
    });
    loop.run();
    EXPECT_FALSE(safetyStopped);
    ASSERT_EQ(times.size(), 8u);
    for (size_t i = 1; i < times.size(); ++i) {
        const double periods = (times[i] - times[0]) / period;
        EXPECT_NEAR(periods, std::round(periods), 1e-6) << "frame " << i << " is off the timeline";
        EXPECT_GE(times[i] - times[i - 1], period - 1e-9) << "frame " << i << " came in a burst";
    }
    EXPECT_GE(times[slowFrame] - times[slowFrame - 1], 2.0 * period - 1e-9) << "the missed deadlines are skipped";
}

TEST_F(XServerTest, WindowDrawsOnExposeAndCoalescesInvalidations) {
    ui::EventLoop loop;
    auto window = ui::Window::create(loop, {{120, 80}, "test", 0, 2.0});
    auto view = std::make_shared<test::RecordingView>();
    window->setRootView(view);
    EXPECT_EQ(view->window(), window.get());
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 120, 80}));
    window->show();
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return view->draws > 0; }));
    loop.idle();
    const int drawsBefore = view->draws;
    for (int i = 0; i < 5; ++i) view->setNeedsDisplay();
    loop.idle();
    EXPECT_EQ(view->draws, drawsBefore + 1);
    loop.idle();
    EXPECT_EQ(view->draws, drawsBefore + 1);

    window->close();
    EXPECT_FALSE(window->isOpen());
}

namespace {
/// The window's pixel at x, y as 0xRRGGBB, read back from the server.
unsigned long windowPixel(const ui::Window& window, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    XImage* image = XGetImage(display, window.nativeHandle(), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xDEAD;
    if (image) XDestroyImage(image);
    XCloseDisplay(display);
    return pixel;
}
} // namespace

TEST_F(XServerTest, AMovedViewIsDrawnWhereItGoesAndLeavesNothingWhereItWas) {
    ui::EventLoop loop;
    auto window = ui::Window::create(loop, {{120, 40}, "moves", 0, 1.0});
    auto root = std::make_shared<ui::View>();
    auto target = std::make_shared<test::RecordingView>();
    window->setRootView(root);
    root->addChild(target);
    target->setFrame({10, 10, 20, 20});
    window->show();
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return target->draws > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    loop.idle();
    const unsigned long colour = windowPixel(*window, 20, 20);
    EXPECT_NE(colour, 0x000000u);

    target->setFrame({80, 10, 20, 20});
    loop.idle();
    EXPECT_EQ(windowPixel(*window, 20, 20), 0x000000u) << "where it was";
    EXPECT_EQ(windowPixel(*window, 90, 20), colour) << "where it went";
}

namespace {
/// The size hints of `window` as a window manager or an embedding host reads them.
XSizeHints sizeHintsOf(const ui::Window& window) {
    Display* display = XOpenDisplay(nullptr);
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window.nativeHandle(), &hints, &supplied)) hints.flags = 0;
    XCloseDisplay(display);
    return hints;
}

/// Gives `window` another size from outside, as a host does, with an Expose queued after it.
void resizeFromOutside(const ui::Window& window, int width, int height) {
    Display* display = XOpenDisplay(nullptr);
    XResizeWindow(display, window.nativeHandle(), unsigned(width), unsigned(height));
    XClearArea(display, window.nativeHandle(), 0, 0, 0, 0, True);
    XCloseDisplay(display);
}
} // namespace

// An embedded window (an LV2 editor's) says it has one size, in pixels, and a host that gives
// it another anyway sees the same panel: clipped by a smaller window, a margin in a larger one.
TEST_F(XServerTest, AWindowDeclaresItsOneSizeAndKeepsItsPanelWhenGivenAnother) {
    constexpr ui::Size kPanel{120, 80};
    constexpr double kPixelsPerPoint = 2.0;
    constexpr int kPanelWidth = 240; // pixels
    constexpr int kPanelHeight = 160;
    struct GivenSize {
        const char* name;
        int width, height; // pixels
    };
    for (const GivenSize& given : {GivenSize{"smaller", 100, 60}, GivenSize{"larger", 400, 300}}) {
        SCOPED_TRACE(given.name);
        ui::EventLoop loop;
        auto host = ui::Window::create(loop, {{600, 400}, "host", 0, 1.0});
        host->show();
        auto window = ui::Window::create(loop, {kPanel, "", host->nativeHandle(), kPixelsPerPoint});
        auto view = std::make_shared<test::RecordingView>();
        window->setRootView(view);
        window->show();
        ASSERT_TRUE(test::pumpUntil(loop, [&] { return view->draws > 0; }));
        const unsigned long colour = windowPixel(*window, 20, 20);

        const XSizeHints hints = sizeHintsOf(*window);
        EXPECT_EQ(hints.flags & (PMinSize | PMaxSize | PBaseSize), PMinSize | PMaxSize | PBaseSize);
        EXPECT_EQ(std::vector({hints.min_width, hints.max_width, hints.base_width}), std::vector(3, kPanelWidth));
        EXPECT_EQ(std::vector({hints.min_height, hints.max_height, hints.base_height}), std::vector(3, kPanelHeight));

        const int drawsBefore = view->draws;
        resizeFromOutside(*window, given.width, given.height);
        ASSERT_TRUE(test::pumpUntil(loop, [&] { return view->draws > drawsBefore; })) << "the Expose after the resize";
        EXPECT_EQ(view->frame(), (ui::Rect{0, 0, kPanel.width, kPanel.height})) << "laid out as before";
        EXPECT_EQ(windowPixel(*window, 20, 20), colour);
        if (given.width > kPanelWidth) {
            EXPECT_EQ(windowPixel(*window, kPanelWidth + 20, kPanelHeight + 20), 0x000000u) << "beyond the panel";
        }
    }
}

TEST_F(XServerTest, XdotoolClicksReachTheViewWithLocationModifiersAndDoubleClick) {
    ui::EventLoop loop;
    auto window = ui::Window::create(loop, {{200, 150}, "clicks", 0, 1.0});
    auto root = std::make_shared<ui::View>();
    auto target = std::make_shared<test::RecordingView>();
    window->setRootView(root);
    root->addChild(target);
    target->setFrame({40, 30, 100, 100});
    window->show();
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return target->draws > 0; }));

    const std::string id = std::to_string(window->nativeHandle());
    ASSERT_EQ(test::runProgram({"xdotool", "mousemove", "--sync", "--window", id, "60", "50", "click", "1"}), 0);
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return target->ups.size() == 1; }));
    EXPECT_EQ(target->downs.at(0).location, (ui::Point{20, 20}));
    EXPECT_EQ(target->downs.at(0).clickCount, 1);
    EXPECT_EQ(target->ups.at(0).location, (ui::Point{20, 20}));

    // Far enough in time from the first click not to continue it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(test::runProgram({"xdotool", "mousemove", "--sync", "--window", id, "100", "90", "click", "--repeat",
                                "2", "--delay", "80", "1"}),
              0);
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return target->ups.size() == 3; }));
    EXPECT_EQ(target->downs.at(1).clickCount, 1);
    EXPECT_EQ(target->downs.at(2).clickCount, 2);
    EXPECT_EQ(target->downs.at(2).location, (ui::Point{60, 60}));
    EXPECT_FALSE(target->downs.at(2).modifiers.alt);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(test::runProgram({"xdotool", "keydown", "alt", "click", "1", "keyup", "alt"}), 0);
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return target->ups.size() == 4; }));
    EXPECT_TRUE(target->downs.at(3).modifiers.alt);
    EXPECT_EQ(target->downs.at(3).clickCount, 1);
}

TEST_F(XServerTest, WindowEmbeddedInAHostWindowDrawsAndLeavesTheHostOpenWhenClosed) {
    ui::EventLoop loop;
    auto host = ui::Window::create(loop, {{300, 200}, "host", 0, 1.0});
    host->show();
    auto embedded = ui::Window::create(loop, {{100, 50}, "", host->nativeHandle(), 1.0});
    auto view = std::make_shared<test::RecordingView>();
    embedded->setRootView(view);
    embedded->show();
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return view->draws > 0; }));
    embedded->close();
    loop.idle();
    EXPECT_TRUE(host->isOpen());
}
