// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// mirel-editor driven like a user: real pointer and key input from xdotool on a private X
// server, the outcome read back from the full state the editor saves when it is terminated.
#include "editor-e2e/EditorProcess.h"

#include "editor/canvas/CanvasGeometry.h"
#include "editor/controls/ControlsStripView.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "editor/parameters/ObservableAUParameterGroup.h"
#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"
#include "editor/topbar/PresetBrowserView.h"
#include "editor/topbar/PresetSaveDialog.h"
#include "editor/controls/RotaryKnobView.h"
#include "editor/topbar/TopBarView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/SpareKeys.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace mirel;

namespace {

// The editor's layout at 900 x 600: a 44-point band at the top, the canvas, the strip below.
constexpr double kWindowWidth = 900.0;
constexpr double kWindowHeight = 600.0;
constexpr double kCanvasTop = 44.0;
const CanvasGeometry kCanvas{{kWindowWidth, kWindowHeight - kCanvasTop - ControlsStripView::height}};

struct CurvePosition {
    float freq;
    float delay;
};

/// Where a curve value lies in the window.
ui::Point windowPosition(CurvePosition value) {
    const ui::Point p = kCanvas.pointPosition(CurveControlPoint::make(value.freq, value.delay));
    return {p.x, p.y + kCanvasTop};
}

/// The centre of a knob's dial in the window, laid out as the editor lays out its strip.
ui::Point knobCentre(const std::string& identifier) {
    const auto tree = buildParameterTree(parameterSpecs());
    auto mirror = std::make_shared<ObservableAUParameterGroup>(*tree, [](std::function<void()> work) { work(); });
    auto strip = std::make_shared<ControlsStripView>(mirror);
    strip->setFrame({0.0, kWindowHeight - ControlsStripView::height, kWindowWidth, ControlsStripView::height});
    const auto knob = strip->knob(identifier);
    const ui::Rect dial = knob->dialRect();
    return knob->toWindow({dial.x + dial.width / 2.0, dial.y + dial.height / 2.0});
}

ui::Point centreInWindow(const ui::View& view) {
    return view.toWindow({view.bounds().width / 2.0, view.bounds().height / 2.0});
}

/// The top bar as the editor lays it out, for the positions of its buttons.
struct TopBarLayout {
    ui::Observable<SpectralMode> mode{SpectralMode::delay};
    std::shared_ptr<TopBarView> bar = std::make_shared<TopBarView>(mode, TopBarView::Callbacks{}, [] { return 0.0; });
    TopBarLayout() {
        bar->setPresetState("Init", false);
        bar->setFrame({0.0, 0.0, kWindowWidth, TopBarView::height});
    }
    ui::Point modeButton(SpectralMode m) const {
        const ui::Rect r = bar->modeButtonFrame(m);
        return {r.x + r.width / 2.0, r.y + r.height / 2.0};
    }
};

/// Where the browser, laid out over `presets`, shows the row (or its delete button) of `name`.
ui::Point browserRow(PresetManager& presets, const std::string& name, bool deleteButton = false) {
    auto browser = std::make_shared<PresetBrowserView>(presets, [](const PresetManager::Preset&) {}, [] {});
    const ui::Size size = browser->preferredSize();
    browser->setFrame({kWindowWidth - 16.0 - size.width, 48.0, size.width, size.height});
    const auto button = deleteButton ? browser->deleteButton(name) : browser->loadButton(name);
    return button ? centreInWindow(*button) : ui::Point{-1.0, -1.0};
}

/// The save dialog's text field and save button, centred in the window.
struct SaveDialogLayout {
    std::shared_ptr<PresetSaveDialog> dialog = std::make_shared<PresetSaveDialog>("", [](const std::string&) {}, [] {});
    SaveDialogLayout() {
        const ui::Size size = dialog->preferredSize();
        dialog->setFrame({(kWindowWidth - size.width) / 2.0, (kWindowHeight - size.height) / 2.0, size.width, size.height});
    }
};

class EditorGestureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<test::XvfbServer>();
        test::addSpareKeys({XK_eacute});
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        stateFile = std::filesystem::path(::testing::TempDir()) / ("mirel-editor-" + name + ".json");
        std::filesystem::remove(stateFile);
        // The editor's user presets go to a folder of this test's own.
        preferences = std::filesystem::path(::testing::TempDir()) / ("mirel-editor-prefs-" + name);
        std::filesystem::remove_all(preferences);
        setenv("XDG_CONFIG_HOME", preferences.c_str(), 1);
        editor = std::make_unique<test::EditorProcess>(MIREL_EDITOR_PROGRAM, stateFile);
    }

    /// Ends the editor and returns the state it saved.
    nlohmann::json endAndReadState() {
        const int status = editor->terminate();
        EXPECT_EQ(status, 0);
        std::ifstream in(stateFile);
        EXPECT_TRUE(in.good()) << stateFile;
        return nlohmann::json::parse(in);
    }

    /// The saved curve's points, in the window.
    static std::vector<ui::Point> curvePositions(const nlohmann::json& state) {
        std::vector<ui::Point> positions;
        for (const auto& point : state.at(kSpectralCurveStateKey))
            positions.push_back(windowPosition({point.at("freq").get<float>(), point.at("delay").get<float>()}));
        return positions;
    }

    static bool hasPointNear(const nlohmann::json& state, ui::Point location, double tolerance = 2.0) {
        for (const ui::Point p : curvePositions(state))
            if (ui::distance(p, location) <= tolerance) return true;
        return false;
    }

    /// Keeps a screenshot of the editor's window under test-artefacts/ in the build tree.
    void screenshot(const std::string& name) const {
        const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
        std::filesystem::create_directories(artefacts);
        const std::filesystem::path shot = artefacts / (name + ".png");
        std::filesystem::remove(shot);
        EXPECT_EQ(test::runProgram({"import", "-window", editor->window(), shot.string()}), 0);
        EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    }
    bool clickAt(ui::Point p) const { return editor->moveTo(p.x, p.y) && editor->click(); }
    /// The user presets the editor stored, as text.
    std::string storedUserPresets() const {
        std::ifstream in(preferences / "Mirel" / "LyssUserPresets");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static inline std::unique_ptr<test::XvfbServer> server;
    std::filesystem::path stateFile;
    std::filesystem::path preferences;
    std::unique_ptr<test::EditorProcess> editor;
};

// The curve the editor starts from has points at 20, 200, 1k, 5k and 20k Hz.
constexpr CurvePosition kPointAt200{200.0f, 600.0f};
constexpr CurvePosition kPointAt1k{1000.0f, 400.0f};
constexpr CurvePosition kPointAt5k{5000.0f, 800.0f};

} // namespace

TEST_F(EditorGestureTest, PressOnEmptySpaceAddsAPointThere) {
    const ui::Point empty = windowPosition({2000.0f, 1500.0f});
    ASSERT_TRUE(editor->moveTo(empty.x, empty.y));
    ASSERT_TRUE(editor->click());
    const nlohmann::json state = endAndReadState();
    EXPECT_EQ(state.at(kSpectralCurveStateKey).size(), 6u);
    EXPECT_TRUE(hasPointNear(state, empty)) << state.at(kSpectralCurveStateKey);
}

TEST_F(EditorGestureTest, DragMovesThePointAndKeepsTheCurveSortedForTheAudioUnit) {
    const ui::Point from = windowPosition(kPointAt1k);
    const ui::Point to = windowPosition({1000.0f, 1200.0f});
    ASSERT_TRUE(editor->drag(from.x, from.y, to.x, to.y));
    const nlohmann::json state = endAndReadState();
    const auto& curve = state.at(kSpectralCurveStateKey);
    EXPECT_EQ(curve.size(), 5u);
    EXPECT_TRUE(hasPointNear(state, to)) << curve;
    EXPECT_FALSE(hasPointNear(state, from, 6.0)) << curve;
    for (size_t i = 1; i < curve.size(); ++i)
        EXPECT_LE(curve[i - 1].at("freq").get<float>(), curve[i].at("freq").get<float>()) << curve;
}

namespace {
struct DeletionCase {
    const char* name;
    CurvePosition point;
    std::function<bool(const test::EditorProcess&, ui::Point)> gesture;
};

void PrintTo(const DeletionCase& deletion, std::ostream* out) { *out << deletion.name; }
} // namespace

class EditorDeletionTest : public EditorGestureTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(EditorDeletionTest, GestureDeletesOnlyThePointUnderThePointer) {
    const ui::Point target = windowPosition(GetParam().point);
    ASSERT_TRUE(GetParam().gesture(*editor, target));
    const nlohmann::json state = endAndReadState();
    EXPECT_EQ(state.at(kSpectralCurveStateKey).size(), 4u) << state.at(kSpectralCurveStateKey);
    EXPECT_FALSE(hasPointNear(state, target, 6.0)) << state.at(kSpectralCurveStateKey);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, EditorDeletionTest,
    ::testing::Values(
        DeletionCase{"DragIntoTheBottomZoneAndRelease", kPointAt200,
                     [](const test::EditorProcess& editor, ui::Point p) {
                         // Released 8 points above the canvas's bottom edge: inside the zone.
                         const double zoneY = kCanvasTop + kCanvas.size.height - 8.0;
                         return editor.drag(p.x, p.y, p.x, zoneY);
                     }},
        DeletionCase{"DoubleClick", kPointAt5k,
                     [](const test::EditorProcess& editor, ui::Point p) {
                         return editor.moveTo(p.x, p.y) && editor.doubleClick();
                     }},
        DeletionCase{"AltPress", kPointAt1k,
                     [](const test::EditorProcess& editor, ui::Point p) {
                         return editor.moveTo(p.x, p.y) && editor.altClick();
                     }},
        DeletionCase{"RightClick", kPointAt1k,
                     [](const test::EditorProcess& editor, ui::Point p) {
                         return editor.moveTo(p.x, p.y) && editor.rightClick();
                     }}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

TEST_F(EditorGestureTest, VerticalKnobDragChangesItsParameterAndTheScreenshotIsKept) {
    // The source knob: raising it also starts the classifier, so the screenshot shows the tint.
    const ui::Point knob = knobCentre("sourceSensitivity");
    const double risePoints = 0.5 * RotaryKnobView::dragPointsForFullRange;
    ASSERT_TRUE(editor->drag(knob.x, knob.y, knob.x, knob.y - risePoints, 10));
    test::pause(1000); // a few classification snapshots reach the canvas

    const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
    std::filesystem::create_directories(artefacts);
    const std::filesystem::path shot = artefacts / "mirel-editor.png";
    std::filesystem::remove(shot);
    EXPECT_EQ(test::runProgram({"import", "-window", editor->window(), shot.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));

    const nlohmann::json state = endAndReadState();
    const auto& parameters = state.at("parameters");
    EXPECT_NEAR(parameters.at("sourceSensitivity").get<double>(), 50.0, 5.0) << parameters;
    EXPECT_EQ(parameters.at("dryWet").get<double>(), parameterDefault(ParameterAddress::dryWet))
        << "only the dragged knob changes";
}

TEST_F(EditorGestureTest, TheTopBarSwitchesModesAsOneParameterEditWithItsParticles) {
    const TopBarLayout bar;
    ASSERT_TRUE(clickAt(bar.modeButton(SpectralMode::freeze)));
    test::pause(1200); // the freeze swarm pulses
    screenshot("mirel-editor-freeze");
    ASSERT_TRUE(clickAt(bar.modeButton(SpectralMode::scatter)));
    test::pause(1200); // the scatter swarm drifts
    screenshot("mirel-editor-scatter");
    const nlohmann::json state = endAndReadState();
    EXPECT_EQ(state.at("parameters").at("mode").get<double>(), 2.0) << state.at("parameters");
}

TEST_F(EditorGestureTest, PresetsLoadSaveByTypedNameListAndDelete) {
    const TopBarLayout bar;
    PresetManager presets(PreferenceStore(preferences / "Mirel"));
    const ui::Point presetButton = centreInWindow(*bar.bar->presetButton());

    // Load a factory preset: its curve reaches the effect.
    ASSERT_TRUE(clickAt(presetButton));
    screenshot("mirel-editor-browser");
    ASSERT_TRUE(clickAt(browserRow(presets, "Granular Haze")));
    test::pause(300);
    screenshot("mirel-editor-loaded");

    // An edit marks it changed; then save it under a typed name with an accented letter, put
    // together through the clipboard: all copied, cleared, pasted twice.
    ASSERT_TRUE(clickAt(windowPosition({3000.0f, 1700.0f})));
    ASSERT_TRUE(clickAt(centreInWindow(*bar.bar->saveButton())));
    const SaveDialogLayout dialog;
    ASSERT_TRUE(clickAt(centreInWindow(*dialog.dialog->textField())));
    ASSERT_TRUE(editor->xdotool({"type", "--delay", "40", "Haze é"}));
    ASSERT_TRUE(editor->xdotool({"key", "--delay", "40", "ctrl+a", "ctrl+c", "BackSpace", "ctrl+v", "ctrl+v"}));
    screenshot("mirel-editor-save-dialog");
    ASSERT_TRUE(clickAt(centreInWindow(*dialog.dialog->saveButton())));
    const std::string name = "Haze éHaze é";
    EXPECT_NE(storedUserPresets().find('"' + name + '"'), std::string::npos) << storedUserPresets();

    // Listed under USER; deleted with its cross, the browser staying open.
    PresetManager afterSave(PreferenceStore(preferences / "Mirel"));
    ASSERT_TRUE(clickAt(presetButton));
    screenshot("mirel-editor-user-preset");
    ASSERT_TRUE(clickAt(browserRow(afterSave, name, true)));
    EXPECT_EQ(storedUserPresets().find(name), std::string::npos) << storedUserPresets();

    const nlohmann::json state = endAndReadState();
    const auto& factory = PresetManager::factoryPresets()[2].points;
    EXPECT_EQ(state.at(kSpectralCurveStateKey).size(), factory.size() + 1) << "the preset and the added point";
}

TEST_F(EditorGestureTest, TheWheelTurnsAKnobAndCtrlZTakesBackACurveEdit) {
    const ui::Point knob = knobCentre("dryWet"); // 0..100, at 50
    ASSERT_TRUE(editor->moveTo(knob.x, knob.y));
    ASSERT_TRUE(editor->xdotool({"click", "--repeat", "3", "--delay", "40", "4"})); // up 3 %
    ASSERT_TRUE(editor->xdotool({"keydown", "shift", "click", "5", "keyup", "shift"})); // down 0.1 %

    const ui::Point kept = windowPosition({2000.0f, 1500.0f});
    const ui::Point undone = windowPosition({300.0f, 1700.0f});
    ASSERT_TRUE(clickAt(kept));
    ASSERT_TRUE(clickAt(undone));
    ASSERT_TRUE(editor->xdotool({"key", "--delay", "40", "ctrl+z", "ctrl+shift+z", "ctrl+z"}));

    const nlohmann::json state = endAndReadState();
    EXPECT_NEAR(state.at("parameters").at("dryWet").get<double>(), 52.9, 1e-4) << state.at("parameters");
    EXPECT_EQ(state.at(kSpectralCurveStateKey).size(), 6u) << state.at(kSpectralCurveStateKey);
    EXPECT_TRUE(hasPointNear(state, kept)) << state.at(kSpectralCurveStateKey);
    EXPECT_FALSE(hasPointNear(state, undone, 6.0)) << state.at(kSpectralCurveStateKey);
}
