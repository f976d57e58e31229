// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The editor's LV2 user interface in a host of ours: loaded from the bundle through lilv,
// embedded in the host's window on a private X server, driven with real pointer and key input
// from xdotool, run on the host's thread or on a thread of its own. What it does is read back
// from the running plug-in (its saved curve), from the host's control values and from the
// presets it stores; when it draws, from the count of frames its window drew.
#include "support/EditorLayout.h"
#include "lv2/EditorMessages.h"
#include "support/EditorUiHost.h"
#include "lv2/EditorUris.h"
#include "plugin/FactoryCurves.h"
#include "lv2/PluginUris.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace mirel::test {
namespace {

constexpr float kRaisedSensitivity = 50.0f;
constexpr int kMaxCyclesToDraw = 400;
constexpr int kCyclesToSettle = 5;
constexpr int kHiddenCycles = 40;
constexpr float kAutomationStep = 5.0f;
constexpr uint64_t kFramesWhileShown = 5;
constexpr auto kCyclePause = std::chrono::milliseconds(10); // more than half a display frame

class EditorUi : public ::testing::TestWithParam<EditorUiHost::Threading> {
protected:
    static void SetUpTestSuite() { server = std::make_unique<XvfbServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    EditorUi() {
        // A curve of the plug-in's own before any editor opens, as after a restored session.
        const std::vector<CurvePoint> restored{{40.0f, 300.0f}, {400.0f, 1500.0f}, {4000.0f, 700.0f}};
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &world.urids.mapFeature);
        std::array<uint64_t, 256> buffer{};
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
        lv2::forgeCurveSet(forge, lv2::mapUris(&world.urids.mapFeature), restored);
        plugin.sendAtom(*reinterpret_cast<const LV2_Atom*>(buffer.data()));
        plugin.run(512);
        restoredCurve = plugin.savedCurve();
    }

    bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        const bool ok = runProgram(arguments) == 0;
        editor->cycleFor(0.05);
        return ok;
    }
    bool click(ui::Point p) { return moveTo(p) && xdotool({"click", "1"}); }
    /// Cycles until `done` holds (an editor on its own thread answers in its own time).
    bool cycleUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            editor->cycleFor(0.02);
        }
        return true;
    }
    bool moveTo(ui::Point p) {
        return xdotool({"mousemove", "--window", editor->windowId(), std::to_string(int(p.x)), std::to_string(int(p.y))});
    }
    bool drag(ui::Point from, ui::Point to) {
        if (!moveTo(from) || !xdotool({"mousedown", "1"})) return false;
        for (int step = 1; step <= 6; ++step)
            if (!moveTo({from.x + (to.x - from.x) * step / 6.0, from.y + (to.y - from.y) * step / 6.0})) return false;
        return xdotool({"mouseup", "1"});
    }

    static inline std::unique_ptr<XvfbServer> server;
    LV2World world;
    PluginHost plugin{world, lv2::kStereoPluginUri};
    std::vector<CurvePoint> restoredCurve;
    std::unique_ptr<EditorUiHost> editor;
};

TEST_P(EditorUi, ShowsTheEffectsCurveAndItsDragsAndKnobsReachThePlugin) {
    editor = std::make_unique<EditorUiHost>(world, plugin, GetParam());
    editor->cycleFor(1.0);
    ASSERT_TRUE(editor->editorAlive());
    EXPECT_GT(editor->atomMessagesFromEditor(), 0);
    EXPECT_EQ(plugin.savedCurve(), restoredCurve) << "the editor took the plug-in's curve, not its own default";

    // A point of the plug-in's curve, dragged down in the editor.
    const ui::Point from = editorPosition(400.0f, 1500.0f);
    const ui::Point to = editorPosition(400.0f, 500.0f);
    ASSERT_TRUE(drag(from, to));
    editor->cycleFor(0.3);
    const std::vector<CurvePoint> dragged = plugin.savedCurve();
    ASSERT_EQ(dragged.size(), restoredCurve.size());
    EXPECT_NEAR(dragged[1].delay, 500.0f, 15.0f);
    EXPECT_NEAR(dragged[1].freq, 400.0f, 15.0f);

    // A knob drag: the host's control value follows, inside one touch gesture.
    const ui::Point knob = knobCentre("sourceSensitivity");
    ASSERT_TRUE(drag(knob, {knob.x, knob.y - 0.5 * RotaryKnobView::dragPointsForFullRange}));
    editor->cycleFor(0.3);
    EXPECT_NEAR(plugin.get("sourceSensitivity"), kRaisedSensitivity, 3.0f);
    const auto writes = editor->controlWrites();
    ASSERT_GE(writes.size(), 3u);
    const uint32_t port = writes.front().port;
    EXPECT_EQ(writes.front().what, "touch");
    EXPECT_EQ(writes.back().what, "release");
    EXPECT_TRUE(std::all_of(writes.begin(), writes.end(), [port](const auto& w) { return w.port == port; }));

    if (GetParam() == EditorUiHost::Threading::hostThread) {
        const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
        std::filesystem::create_directories(artefacts);
        const auto shot = artefacts / "lv2-editor-test-host.png";
        EXPECT_EQ(runProgram({"import", "-window", editor->windowId(), shot.string()}), 0);
    }

    // Closing and opening the editor again keeps the plug-in's curve.
    editor.reset();
    editor = std::make_unique<EditorUiHost>(world, plugin, GetParam());
    editor->cycleFor(0.8);
    EXPECT_EQ(plugin.savedCurve(), dragged);
}

// The host keeps the keyboard focus on a window of its own: typed into the dialog's field, the
// keys would reach the host's shortcuts ("My Wash" became "MyWsh", the space started the
// transport) unless the field takes the focus while it has it.
TEST_P(EditorUi, TheSaveDialogTakesTheHostsKeyboardForTheWholeNameAndGivesItBackOnSave) {
    const std::filesystem::path preferences =
        std::filesystem::path(::testing::TempDir()) / ("mirel-lv2-editor-prefs-" + std::to_string(int(GetParam())));
    std::filesystem::remove_all(preferences);
    setenv("XDG_CONFIG_HOME", preferences.c_str(), 1);
    editor = std::make_unique<EditorUiHost>(world, plugin, GetParam());
    editor->cycleFor(1.0);
    ASSERT_TRUE(editor->hostHasKeyboardFocus());

    const auto dialog = shownSaveDialog();
    ASSERT_TRUE(click(saveButtonCentre()));
    ASSERT_TRUE(click(centreInEditor(*dialog->textField())));
    ASSERT_TRUE(cycleUntil([&] { return !editor->hostHasKeyboardFocus(); })) << "the field took no keyboard";
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "My Wash"}));
    ASSERT_TRUE(click(centreInEditor(*dialog->saveButton())));
    EXPECT_TRUE(cycleUntil([&] { return editor->hostHasKeyboardFocus(); })) << "the host's keyboard again";
    editor.reset();
    unsetenv("XDG_CONFIG_HOME");

    std::ifstream stored(preferences / "Mirel" / "LyssUserPresets");
    const std::string presets(std::istreambuf_iterator<char>(stored), {});
    EXPECT_NE(presets.find("\"My Wash\""), std::string::npos) << presets;
}

/// A host that does not run the plug-in for a while (its render thread stalled, or its transport
/// stopped in a host that runs plug-ins only while it rolls) and queues the editor's messages
/// meanwhile, as Qtractor does: the plug-in instantiated, its state restored and activated, the
/// editor opened and told every control, idle calls without runs, then runs that take the
/// queued messages first; a host preset restored from the host's thread between runs, followed
/// by a get of every property.
class EditorUiInAStalledHost : public EditorUi {
protected:
    static constexpr double kStallSeconds = 5.0;
    static constexpr float kHostScatter = 2.0f;
    /// The drags here move the pointer in 6 steps; a held curve goes out with the receipt or
    /// after a second without one.
    static constexpr int kMostCurvesQueuedByADrag = 2;

    void hostAsksForEveryProperty() {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &world.urids.mapFeature);
        std::array<uint64_t, 8> buffer{};
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), sizeof(buffer));
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_object(&forge, &frame, 0, world.urids.map(LV2_PATCH__Get));
        lv2_atom_forge_pop(&forge, &frame);
        plugin.sendAtom(*reinterpret_cast<const LV2_Atom*>(buffer.data()));
    }
};

TEST_P(EditorUiInAStalledHost, WaitsForTheEffectsCurveSendsNothingMeanwhileAndFollowsWhatTheHostRestores) {
    plugin.set("mode", kHostScatter);
    editor = std::make_unique<EditorUiHost>(world, plugin, GetParam());
    editor->setPluginRunning(false);
    editor->cycleFor(kStallSeconds);
    const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
    std::filesystem::create_directories(artefacts);
    EXPECT_EQ(runProgram({"import", "-window", editor->windowId(), (artefacts / "lv2-editor-waiting.png").string()}), 0);
    // A drag on the waiting canvas adds and moves nothing.
    ASSERT_TRUE(drag(editorPosition(1000.0f, 800.0f), editorPosition(2000.0f, 1200.0f)));
    EXPECT_EQ(editor->curvesFromEditor(), 0) << "no curve of the editor's own while the effect's is awaited";

    editor->setPluginRunning(true);
    editor->cycleFor(0.5);
    EXPECT_EQ(plugin.savedCurve(), restoredCurve);
    EXPECT_EQ(editor->curvesFromEditor(), 0) << "the effect's curve is not sent back";
    EXPECT_TRUE(editor->controlWrites().empty()) << "the host's mode is shown, not written back";
    EXPECT_EQ(runProgram({"import", "-window", editor->windowId(), (artefacts / "lv2-editor-after-stall.png").string()}), 0);

    // A host preset restored while the editor is open: the editor holds its curve at once, so
    // a drag of one of its points moves only that point in the effect.
    const State shimmer = world.factoryPreset(plugin.plugin(), "Shimmer Wash");
    ASSERT_NE(shimmer, nullptr);
    plugin.restoreState(shimmer.get());
    hostAsksForEveryProperty();
    editor->cycleFor(0.1);
    const std::vector<CurvePoint>& preset = factoryCurves()[1];
    ASSERT_EQ(plugin.savedCurve(), preset);
    const ui::Point from = editorPosition(preset[2].freq, preset[2].delay);
    ASSERT_TRUE(drag(from, {from.x, editorPosition(preset[2].freq, 500.0f).y}));
    editor->cycleFor(0.3);
    const std::vector<CurvePoint> dragged = plugin.savedCurve();
    ASSERT_EQ(dragged.size(), preset.size());
    for (size_t i = 0; i < preset.size(); ++i) {
        SCOPED_TRACE(i);
        if (i != 2) {
            EXPECT_EQ(dragged[i], preset[i]);
        }
    }
    EXPECT_NEAR(dragged[2].delay, 500.0f, 15.0f);

    // A drag while the host does not run the plug-in: the host's queue gets a curve or two, not
    // one per step, and the drag's end reaches the effect once the host runs it again.
    editor->setPluginRunning(false);
    const int curvesBefore = editor->curvesFromEditor();
    const ui::Point moved = editorPosition(preset[2].freq, 500.0f);
    ASSERT_TRUE(drag(moved, {moved.x, editorPosition(preset[2].freq, 1500.0f).y}));
    EXPECT_LE(editor->curvesFromEditor() - curvesBefore, kMostCurvesQueuedByADrag);
    editor->setPluginRunning(true);
    editor->cycleFor(0.3);
    const std::vector<CurvePoint> draggedWhileStopped = plugin.savedCurve();
    ASSERT_EQ(draggedWhileStopped.size(), preset.size());
    EXPECT_NEAR(draggedWhileStopped[2].delay, 1500.0f, 15.0f);

    // An editor closed before the effect answered leaves the effect's curve alone, whenever
    // the host delivers what it queued.
    editor->closeEditor();
    editor.reset();
    editor = std::make_unique<EditorUiHost>(world, plugin, GetParam());
    editor->setPluginRunning(false);
    editor->cycleFor(1.0);
    editor->closeEditor();
    editor->setPluginRunning(true);
    editor->cycleFor(0.2);
    EXPECT_EQ(plugin.savedCurve(), draggedWhileStopped);
}

INSTANTIATE_TEST_SUITE_P(HostThread, EditorUiInAStalledHost, ::testing::Values(EditorUiHost::Threading::hostThread));

/// One way of hiding the editor and showing it again, by a host or by someone else.
struct EditorHidingWay {
    const char* name;
    void (*hide)(EditorUiHost& host);
    void (*show)(EditorUiHost& host);
};

bool xdotoolOnEditor(EditorUiHost& host, const char* command) {
    return runProgram({"xdotool", command, "--sync", host.editorWindowId()}) == 0;
}

const EditorHidingWay kEditorHidingWays[] = {
    {"the host's show interface", [](EditorUiHost& h) { EXPECT_EQ(h.hideEditor(), 0); },
     [](EditorUiHost& h) { EXPECT_EQ(h.showEditor(), 0); }},
    {"the host unmapping its window", [](EditorUiHost& h) { h.setHostWindowMapped(false); },
     [](EditorUiHost& h) { h.setHostWindowMapped(true); }},
    {"another program unmapping the editor's window", [](EditorUiHost& h) { EXPECT_TRUE(xdotoolOnEditor(h, "windowunmap")); },
     [](EditorUiHost& h) { EXPECT_TRUE(xdotoolOnEditor(h, "windowmap")); }},
};

/// The editor on the host's thread, where a host calls show, hide and idle.
class HiddenEditorUi : public EditorUi {
protected:
    void cycles(int count) {
        for (int i = 0; i < count; ++i) {
            editor->cycle();
            std::this_thread::sleep_for(kCyclePause);
        }
    }
    /// Cycles until the editor has drawn `frames` more frames; false when it does not.
    bool cyclesUntilDrawn(uint64_t frames) {
        const uint64_t until = editor->paintedFrames() + frames;
        for (int i = 0; i < kMaxCyclesToDraw && editor->paintedFrames() < until; ++i) cycles(1);
        return editor->paintedFrames() >= until;
    }
};

// Every way in turn on one editor: hidden, it draws no frame over many idle calls, not even for
// the host's automation of a knob, and stays open (idle returns 0); shown again, it draws again.
TEST_F(HiddenEditorUi, DrawsNothingWhileHiddenAndDrawsAgainWhenShown) {
    // Hosts that cannot embed look for the show interface in the description (as jalv does).
    const Node ui = world.uri(lv2::kEditorUiUri);
    lilv_world_load_resource(world.world(), ui.get());
    EXPECT_TRUE(lilv_world_ask(world.world(), ui.get(), world.uri(LV2_CORE__extensionData).get(),
                               world.uri(LV2_UI__showInterface).get()));

    editor = std::make_unique<EditorUiHost>(world, plugin, EditorUiHost::Threading::hostThread);
    for (const EditorHidingWay& way : kEditorHidingWays) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(cyclesUntilDrawn(kFramesWhileShown)) << "the shown editor does not animate";
        way.hide(*editor);
        cycles(kCyclesToSettle);
        const uint64_t hiddenAt = editor->paintedFrames();
        cycles(kHiddenCycles / 2);
        plugin.set("sourceSensitivity", plugin.get("sourceSensitivity") + kAutomationStep);
        cycles(kHiddenCycles / 2);
        EXPECT_EQ(editor->paintedFrames(), hiddenAt) << "drew while hidden";
        EXPECT_EQ(editor->lastIdleResult(), 0) << "a hidden editor stays open";
        way.show(*editor);
        EXPECT_TRUE(cyclesUntilDrawn(1)) << "did not draw once shown again";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, EditorUi,
                         ::testing::Values(EditorUiHost::Threading::hostThread, EditorUiHost::Threading::ownThread),
                         [](const auto& info) {
                             return std::string(info.param == EditorUiHost::Threading::hostThread ? "OnTheHostsThread"
                                                                                                  : "OnItsOwnThread");
                         });

} // namespace
} // namespace mirel::test
