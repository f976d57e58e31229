// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// mirel-editor at two device pixels per point on a private X server big enough for it: its
// window's size, a click on device pixels reaching the curve at its point, the screenshot
// kept; and the one-line refusal of a scale it cannot draw at.
#include "editor-e2e/EditorProcess.h"

#include "editor/canvas/CanvasGeometry.h"
#include "editor/controls/ControlsStripView.h"
#include "plugin/MirelExtensionAudioUnit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace mirel;

namespace {

constexpr double kScale = 2.0;
// The editor's layout at 900 x 600 points: a 44-point band at the top, the canvas, the strip.
constexpr double kWindowWidth = 900.0;
constexpr double kWindowHeight = 600.0;
constexpr double kCanvasTop = 44.0;
const CanvasGeometry kCanvas{{kWindowWidth, kWindowHeight - kCanvasTop - ControlsStripView::height}};

/// Where a curve value lies in the window, in points.
ui::Point windowPosition(float freq, float delay) {
    const ui::Point p = kCanvas.pointPosition(CurveControlPoint::make(freq, delay));
    return {p.x, p.y + kCanvasTop};
}

std::pair<int, int> pixelSizeOf(const std::string& window) {
    Display* display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, std::stoul(window), &attributes);
    XCloseDisplay(display);
    return {attributes.width, attributes.height};
}

} // namespace

TEST(ScaledEditor, HasTwiceThePixelsAndAClickAddsAPointWhereItPoints) {
    const test::XvfbServer server("1920x1280x24");
    const std::filesystem::path stateFile = std::filesystem::path(::testing::TempDir()) / "mirel-editor-scaled.json";
    std::filesystem::remove(stateFile);
    test::EditorProcess editor(MIREL_EDITOR_PROGRAM, stateFile, kScale);
    EXPECT_EQ(pixelSizeOf(editor.window()), std::make_pair(1800, 1200));

    const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
    std::filesystem::create_directories(artefacts);
    const std::filesystem::path shot = artefacts / "mirel-editor-scale-2.png";
    std::filesystem::remove(shot);
    EXPECT_EQ(test::runProgram({"import", "-window", editor.window(), shot.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));

    const ui::Point empty = windowPosition(2000.0f, 1500.0f);
    ASSERT_TRUE(editor.moveTo(empty.x, empty.y)); // at device pixel (2x, 2y)
    ASSERT_TRUE(editor.click());
    ASSERT_EQ(editor.terminate(), 0);
    std::ifstream in(stateFile);
    const auto curve = nlohmann::json::parse(in).at(kSpectralCurveStateKey);
    ASSERT_EQ(curve.size(), 6u) << curve;
    bool found = false;
    for (const auto& point : curve) {
        const ui::Point p = windowPosition(point.at("freq").get<float>(), point.at("delay").get<float>());
        found = found || ui::distance(p, empty) <= 2.0;
    }
    EXPECT_TRUE(found) << curve;
}

TEST(ScaledEditor, RefusesAScaleOutOfRangeOrNotANumberInOneLine) {
    for (const char* bad : {"0.5", "5", "big"}) {
        SCOPED_TRACE(bad);
        const std::string command = std::string(MIREL_EDITOR_PROGRAM) + " --scale " + bad + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
        EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
        EXPECT_NE(output.find("--scale"), std::string::npos) << output;
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
    }
}
