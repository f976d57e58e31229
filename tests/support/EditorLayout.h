// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Where things are in the 900 x 600 editor, for tests that drive it with real pointer input:
// the canvas below the 44-point top bar, the controls strip along the bottom, the save dialog
// in the middle.

#include "editor/canvas/CanvasGeometry.h"
#include "editor/controls/ControlsStripView.h"
#include "editor/parameters/ObservableAUParameterGroup.h"
#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"
#include "editor/topbar/PresetSaveDialog.h"
#include "editor/controls/RotaryKnobView.h"
#include "editor/topbar/TopBarView.h"

#include <memory>
#include <string>

namespace mirel::test {

inline constexpr double kEditorWidth = 900.0;
inline constexpr double kEditorHeight = 600.0;
inline constexpr double kCanvasTop = TopBarView::height;
inline const CanvasGeometry kEditorCanvas{{kEditorWidth, kEditorHeight - kCanvasTop - ControlsStripView::height}};

/// Where the curve value (hertz, milliseconds) lies in the editor.
inline ui::Point editorPosition(float hertz, float milliseconds) {
    const ui::Point p = kEditorCanvas.pointPosition(CurveControlPoint::make(hertz, milliseconds));
    return {p.x, p.y + kCanvasTop};
}

/// The centre of a knob's dial in the editor, laid out as the editor lays out its strip.
inline ui::Point knobCentre(const std::string& identifier) {
    const auto tree = buildParameterTree(parameterSpecs());
    auto mirror = std::make_shared<ObservableAUParameterGroup>(*tree, [](std::function<void()> work) { work(); });
    auto strip = std::make_shared<ControlsStripView>(mirror);
    strip->setFrame({0.0, kEditorHeight - ControlsStripView::height, kEditorWidth, ControlsStripView::height});
    const auto knob = strip->knob(identifier);
    const ui::Rect dial = knob->dialRect();
    return knob->toWindow({dial.x + dial.width / 2.0, dial.y + dial.height / 2.0});
}

/// What `measure` reads of the top bar laid out as the editor lays it out, showing "Init".
template <typename Measure>
auto measureTopBar(Measure measure) {
    ui::Observable<SpectralMode> mode{SpectralMode::delay};
    const auto bar = std::make_shared<TopBarView>(mode, TopBarView::Callbacks{}, [] { return 0.0; });
    bar->setPresetState("Init", false);
    bar->setFrame({0.0, 0.0, kEditorWidth, TopBarView::height});
    return measure(*bar);
}

/// A mode button's frame in the editor.
inline ui::Rect modeButtonFrame(SpectralMode mode) {
    return measureTopBar([mode](const TopBarView& bar) { return bar.modeButtonFrame(mode); });
}

inline ui::Point centreInEditor(const ui::View& view) {
    return view.toWindow({view.bounds().width / 2.0, view.bounds().height / 2.0});
}

/// The top bar's save button.
inline ui::Point saveButtonCentre() {
    return measureTopBar([](const TopBarView& bar) { return centreInEditor(*bar.saveButton()); });
}

/// The save dialog as the editor shows it, centred in the editor: its field and its buttons.
inline std::shared_ptr<PresetSaveDialog> shownSaveDialog() {
    auto dialog = std::make_shared<PresetSaveDialog>("", [](const std::string&) {}, [] {});
    const ui::Size size = dialog->preferredSize();
    dialog->setFrame({(kEditorWidth - size.width) / 2.0, (kEditorHeight - size.height) / 2.0, size.width, size.height});
    return dialog;
}

} // namespace mirel::test
