// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// A view for window tests: fills itself with one colour, counts its draws and keeps the presses
// and releases it got.

#include "ui/View.h"

#include <vector>

namespace mirel::test {

class RecordingView : public ui::View {
public:
    void draw(ui::Graphics& g) override {
        ++draws;
        g.fill(ui::Path().addRect(bounds()), {0.2, 0.4, 0.6, 1.0});
    }
    bool pointerDown(const ui::PointerEvent& e) override {
        downs.push_back(e);
        return true;
    }
    void pointerUp(const ui::PointerEvent& e) override { ups.push_back(e); }

    int draws = 0;
    std::vector<ui::PointerEvent> downs;
    std::vector<ui::PointerEvent> ups;
};

} // namespace mirel::test
