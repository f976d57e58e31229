// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "View.h"

#include <memory>

namespace mirel::tools {

/// The editor window's content for now: the spectral canvas under a reserved top band, over
/// the controls strip along the bottom, on the editor's dark background.
class EditorRootView : public ui::View {
public:
    static constexpr double width = 900.0;
    static constexpr double height = 600.0;
    /// Kept empty for the top bar the full editor will place there.
    static constexpr double topBarHeight = 44.0;

    EditorRootView(std::shared_ptr<ui::View> canvas, std::shared_ptr<ui::View> controlsStrip);

    void draw(ui::Graphics& graphics) override;
    void layout() override;

    /// Where the canvas and the strip go in a root of the given size.
    static ui::Rect canvasFrame(ui::Size size);
    static ui::Rect stripFrame(ui::Size size);

private:
    std::shared_ptr<ui::View> mCanvas;
    std::shared_ptr<ui::View> mControlsStrip;
};

} // namespace mirel::tools
