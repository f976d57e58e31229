// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Small helpers of the user-interface tests: a view drawn by a lambda, pixel access to offscreen
// images, and pumping a loop until something holds.

#include "ui/View.h"
#include "ui/Window.h"

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace mirel::test {

class DrawingView : public ui::View {
public:
    explicit DrawingView(std::function<void(ui::Graphics&)> drawing) : mDrawing(std::move(drawing)) {}
    void draw(ui::Graphics& graphics) override { mDrawing(graphics); }

private:
    std::function<void(ui::Graphics&)> mDrawing;
};

struct Pixel {
    int r, g, b, a;
};

/// Owns a rendered image.
struct Image {
    explicit Image(cairo_surface_t* s) : surface(s) {}
    ~Image() { cairo_surface_destroy(surface); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    /// The (premultiplied) pixel at column x, row y.
    Pixel at(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        const uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
        return {int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), int(value >> 24)};
    }

    cairo_surface_t* surface;
};

inline std::unique_ptr<Image> render(std::function<void(ui::Graphics&)> drawing, ui::Size size, double scale = 1.0) {
    DrawingView view(std::move(drawing));
    return std::make_unique<Image>(ui::renderToImage(view, size, scale));
}

/// Idles `loop` (and does `alsoEach`) every few milliseconds until `done` holds; false when a
/// generous deadline passes first.
inline bool pumpUntil(ui::EventLoop& loop, const std::function<bool()>& done,
                      const std::function<void()>& alsoEach = [] {}) {
    constexpr double kDeadlineSeconds = 10.0;
    constexpr auto kPause = std::chrono::milliseconds(5);
    const double deadline = ui::EventLoop::now() + kDeadlineSeconds;
    while (!done()) {
        if (ui::EventLoop::now() > deadline) return false;
        loop.idle();
        alsoEach();
        std::this_thread::sleep_for(kPause);
    }
    return true;
}

} // namespace mirel::test
