// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The editor's LV2 user interface in a host of ours: loaded from the bundle through lilv,
// embedded in the host's window on a private X server, driven with real pointer and key input
// from xdotool, run on the host's thread or on a thread of its own. What it does is read back
// from the running plug-in (its saved curve), from the host's control values and from the
// presets it stores.
#include "EditorLayout.h"
#include "EditorMessages.h"
#include "EditorUiHost.h"
#include "PluginUris.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace mirel::test {
namespace {

constexpr float kRaisedSensitivity = 50.0f;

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

INSTANTIATE_TEST_SUITE_P(Threads, EditorUi,
                         ::testing::Values(EditorUiHost::Threading::hostThread, EditorUiHost::Threading::ownThread),
                         [](const auto& info) {
                             return std::string(info.param == EditorUiHost::Threading::hostThread ? "OnTheHostsThread"
                                                                                                  : "OnItsOwnThread");
                         });

} // namespace
} // namespace mirel::test
