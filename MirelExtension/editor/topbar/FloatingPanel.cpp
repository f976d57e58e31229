// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "editor/topbar/FloatingPanel.h"

#include "editor/controls/ControlsStyle.h"

namespace mirel {

namespace {

/// The shadow is drawn as rings growing outwards, each faint, so that together they fade like
/// a blur of the given radius.
constexpr int kShadowRings = 10;
/// Under the translucent panel colour, a veil that stands in for the blurred material behind it.
constexpr double kMaterialOpacity = 0.55;

ui::Path panelShape(ui::Rect area, double grow) {
    const ui::Rect r{area.x - grow, area.y - grow, area.width + 2.0 * grow, area.height + 2.0 * grow};
    return ui::Path().addRoundedRect(r, kFloatingPanelCornerRadius + grow, true);
}

} // namespace

void drawFloatingPanel(ui::Graphics& graphics, ui::Rect area) {
    const double step = kFloatingPanelShadowBlur / kShadowRings;
    for (int ring = kShadowRings; ring >= 1; --ring) {
        const double share = 1.0 - double(ring) / (kShadowRings + 1);
        graphics.fill(panelShape(area, ring * step), {0.0, 0.0, 0.0, kFloatingPanelShadowOpacity * share * share / kShadowRings * 3.0});
    }
    const ui::Path shape = panelShape(area, 0.0);
    graphics.fill(shape, controls::background.withAlpha(kMaterialOpacity));
    graphics.fill(shape, controls::panel);
    graphics.stroke(shape, controls::divider, {.width = 1.0});
}

} // namespace mirel
