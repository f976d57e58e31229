// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Windows and cached layers at two device pixels per point: a window twice as many pixels
// wide and high, pointer input mapped back to points, layers kept at device resolution.
#include "ui/LayerCache.h"
#include "support/UiTestSupport.h"
#include "ui/Window.h"
#include "support/RecordingView.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace mirel;

namespace {

constexpr double kScale = 2.0;


/// The window's size in device pixels, as the X server has it.
std::pair<int, int> pixelSizeOf(const ui::Window& window) {
    Display* display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window.nativeHandle(), &attributes);
    XCloseDisplay(display);
    return {attributes.width, attributes.height};
}

} // namespace

TEST(ScaledWindow, HasTwiceThePixelsAndMapsAClickBackToPoints) {
    const test::XvfbServer server;
    ui::EventLoop loop;
    auto window = ui::Window::create(loop, {{900, 600}, "scaled", 0, kScale});
    auto root = std::make_shared<ui::View>();
    auto target = std::make_shared<test::RecordingView>();
    window->setRootView(root);
    root->addChild(target);
    target->setFrame({100, 80, 200, 150});
    window->show();
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return target->draws > 0; }));

    EXPECT_EQ(pixelSizeOf(*window), std::make_pair(1800, 1200));
    EXPECT_EQ(root->frame(), (ui::Rect{0, 0, 900, 600})) << "laid out in points";

    // Device pixel (300, 260) is point (150, 130): (50, 50) inside the target.
    const std::string id = std::to_string(window->nativeHandle());
    ASSERT_EQ(test::runProgram({"xdotool", "mousemove", "--sync", "--window", id, "300", "260", "click", "1"}), 0);
    ASSERT_TRUE(test::pumpUntil(loop, [&] { return !target->downs.empty(); }));
    EXPECT_EQ(target->downs.at(0).location, (ui::Point{50, 50}));
}

// A layer holds a stripe half a point wide at its left edge: at two pixels per point that is
// exactly one device pixel, fully covered beside an empty one. A layer kept at one pixel per
// point and enlarged would blur both into half-covered pixels.
TEST(ScaledLayerCache, KeepsItsLayerAtTheDeviceScaleAndDrawsAgainWhenTheScaleChanges) {
    constexpr ui::Rect kArea{4, 4, 16, 16};
    constexpr ui::Colour kInk{1.0, 1.0, 1.0, 1.0};
    ui::LayerCache cache;
    int layerDraws = 0;
    test::DrawingView view([&](ui::Graphics& g) {
        cache.paint(g, kArea, ui::kLayerKeySeed, [&](ui::Graphics& layer) {
            ++layerDraws;
            layer.fill(ui::Path().addRect({kArea.x, kArea.y, 0.5, kArea.height}), kInk);
        });
    });
    const ui::Size size{24, 24};

    const test::Image atOne(ui::renderToImage(view, size, 1.0));
    EXPECT_EQ(layerDraws, 1);
    const test::Image atTwo(ui::renderToImage(view, size, kScale));
    EXPECT_EQ(layerDraws, 2) << "a new scale needs a new layer";
    ASSERT_EQ(atTwo.width(), 48);
    const int left = int(kArea.x * kScale);
    const int row = int((kArea.y + kArea.height / 2) * kScale);
    EXPECT_EQ(atTwo.at(left, row).a, 255) << "the stripe's device pixel";
    EXPECT_EQ(atTwo.at(left + 1, row).a, 0) << "the pixel beside it";
    EXPECT_EQ(atTwo.at(left - 1, row).a, 0) << "the pixel before it";

    const test::Image again(ui::renderToImage(view, size, kScale));
    EXPECT_EQ(layerDraws, 2) << "the same scale paints the kept layer";
    EXPECT_EQ(again.at(left, row).a, 255);
}
