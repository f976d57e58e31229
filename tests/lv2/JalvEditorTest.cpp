// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The editor inside a real host: jalv's GTK build, which embeds X11 editors, running the
// plug-in from the build tree on a JACK server with the dummy driver, on a private X server;
// and jalv's Qt build, which shows the editor at its one size.
// A curve drag and a knob drag made with xdotool are read back from the state jalv saves (the
// plug-in's own curve and the host's control values); a saved state loaded into a new jalv
// reaches the editor, which keeps it and shows its mode; the wheel and Ctrl+Z reach the editor
// through the host's window. jalv's generic controls, which show the curve property as a text
// field, get the curve's text from the plug-in and set it by typing there.
#include "support/EditorLayout.h"
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace mirel::test {
namespace {

constexpr const char* kPluginUri = "http://zvel.audio/lv2/mirel#stereo";
/// jalv's menu: "File", then its first item, "Save".
constexpr ui::Point kFileMenu{20.0, 12.0};
constexpr ui::Point kSaveItem{45.0, 38.0};
/// jalv's generic controls: where the first row's check box has a blue corner, how much bluer than
/// red a checked one is there, and the curve's text field, as the third row or this far above the
/// window's bottom.
constexpr ui::Point kFirstRowCheckBox{124.0, 30.0};
constexpr double kCheckedBlueness = 0.3;
constexpr double kFieldX = 400.0;
constexpr double kFieldAsThirdRow = 99.0;
constexpr double kFieldAboveBottom = 66.0;
/// Where the pill is sampled: a band this far inside a mode button's top edge, above its label.
constexpr int kPillSampleInset = 3;
constexpr int kPillSampleHeight = 3;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The value of a control in a saved jalv state.
double savedControl(const std::string& state, const std::string& symbol) {
    std::smatch match;
    const std::regex pattern("lv2:symbol \"" + symbol + "\" ;\\s*pset:value ([-0-9.e]+)");
    return std::regex_search(state, match, pattern) ? std::stod(match[1]) : -1.0;
}

/// The saved curve's point nearest to `hertz`: its delay, or -1.
double delayNear(const std::string& curveText, double hertz) {
    const auto curve = nlohmann::json::parse(curveText, nullptr, false);
    if (!curve.is_array()) return -1.0;
    double best = -1.0;
    double distance = 1e9;
    for (const auto& point : curve)
        if (std::abs(point.at("freq").get<double>() - hertz) < distance) {
            distance = std::abs(point.at("freq").get<double>() - hertz);
            best = point.at("delay").get<double>();
        }
    return best;
}

/// The curve text in a saved jalv state.
std::string savedCurve(const std::string& state) {
    std::smatch match;
    return std::regex_search(state, match, std::regex("spectralCurve> \"\"\"(.*)\"\"\"")) ? std::string(match[1]) : "";
}

class JalvEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<XvfbServer>();
        // A JACK server of this test's own, so that it never meets another.
        setenv("JACK_DEFAULT_SERVER", ("mirel-test-" + std::to_string(getpid())).c_str(), 1);
        setenv("LV2_PATH", MIREL_LV2_PATH, 1);
        jack = std::make_unique<ChildProcess>(std::vector<std::string>{"jackd", "-R", "-d", "dummy", "-r", "44100", "-p", "512"});
        pause(1500);
    }
    static void TearDownTestSuite() {
        jack.reset();
        server.reset();
    }

    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / ("mirel-jalv-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    }

    /// Starts jalv (its GTK build unless told; loading `state` when given) and waits for its
    /// window and the editor.
    void startJalv(const std::optional<std::filesystem::path>& state = {}, const std::string& program = "jalv.gtk3",
                   const std::vector<std::string>& options = {}) {
        // Line-buffered, so that what jalv prints is in its output file at once.
        std::vector<std::string> command{"stdbuf", "-oL", program};
        if (state) command.insert(command.end(), {"-l", state->string()});
        command.insert(command.end(), options.begin(), options.end());
        command.push_back(kPluginUri);
        jalv = std::make_unique<ChildProcess>(command, (folder / "jalv-output.txt").string());
        const auto found = firstOutputLine("timeout 30 xdotool search --sync --onlyvisible --name '^Mirel$'");
        ASSERT_TRUE(found) << "jalv's window did not appear";
        window = *found;
        pause(2000); // the editor embeds, asks for the curve and draws
        ASSERT_NO_FATAL_FAILURE(measureWindow());
        editorTop = windowHeight - kEditorHeight; // the menu bar above the editor
    }

    void measureWindow() {
        const auto height = firstOutputLine("xdotool getwindowgeometry --shell " + window + " | sed -n 's/^HEIGHT=//p'");
        ASSERT_TRUE(height);
        windowHeight = std::stod(*height);
    }

    /// Where the curve's text field is in jalv's generic controls. jalv lays out the controls
    /// without a group (Enabled, Latency, the field) first or last, from run to run: the field is
    /// then the third row, or the last. The first layout shows Enabled's blue check box first.
    double curveFieldTop() const {
        const auto shot = screenshot("jalv-generic-controls");
        const auto blueness = firstOutputLine("convert " + shot.string() + " -crop 1x1+" +
                                              std::to_string(int(kFirstRowCheckBox.x)) + "+" +
                                              std::to_string(int(kFirstRowCheckBox.y)) + " -format '%[fx:b-r]' info:");
        return blueness && std::stod(*blueness) > kCheckedBlueness ? kFieldAsThirdRow : windowHeight - kFieldAboveBottom;
    }

    bool xdotool(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "xdotool");
        const bool ok = runProgram(arguments) == 0;
        pause(100);
        return ok;
    }
    bool moveTo(ui::Point p, double top) const {
        return xdotool({"mousemove", "--window", window, std::to_string(int(p.x)), std::to_string(int(p.y + top))});
    }
    bool dragInEditor(ui::Point from, ui::Point to) const {
        if (!moveTo(from, editorTop) || !xdotool({"mousedown", "1"})) return false;
        for (int step = 1; step <= 6; ++step)
            if (!moveTo({from.x + (to.x - from.x) * step / 6.0, from.y + (to.y - from.y) * step / 6.0}, editorTop)) return false;
        return xdotool({"mouseup", "1"});
    }

    /// Saves through jalv's File menu and its file dialog; the saved state's text.
    std::string saveState(const std::string& name) {
        const std::filesystem::path directory = folder / name;
        if (!moveTo(kFileMenu, 0.0) || !xdotool({"click", "1"})) return "";
        pause(500);
        if (!moveTo(kSaveItem, 0.0) || !xdotool({"click", "1"})) return "";
        const auto dialog = firstOutputLine("timeout 10 xdotool search --sync --onlyvisible --name '^Save'");
        if (!dialog) return "";
        pause(500);
        // The name field has the keyboard; keys go to the window under the pointer.
        xdotool({"mousemove", "--window", *dialog, "200", "12"});
        xdotool({"type", "--delay", "30", directory.string()});
        pause(300);
        for (int attempt = 0; attempt < 3 && !std::filesystem::exists(directory / "state.ttl"); ++attempt) {
            xdotool({"key", "Return"});
            pause(1500);
        }
        return readFile(directory / "state.ttl");
    }

    /// The size of the editor's own window in jalv's, "900x600": the one there without a name.
    std::string editorWindowSize() const {
        return firstOutputLine("xwininfo -tree -id " + window +
                               " | sed -n 's/.*(has no name): ()  *\\([0-9]*x[0-9]*\\)+.*/\\1/p' | tail -n 1")
            .value_or("");
    }

    std::filesystem::path screenshot(const std::string& name) const {
        const std::filesystem::path artefacts = MIREL_TEST_ARTEFACTS_DIR;
        std::filesystem::create_directories(artefacts);
        const std::filesystem::path shot = artefacts / (name + ".png");
        EXPECT_EQ(runProgram({"import", "-window", window, shot.string()}), 0);
        return shot;
    }

    /// How strongly the selection pill's cyan shows in a screenshot along the top of a mode
    /// button, above its label: the green channel's mean, 0 to 1.
    double pillCyan(const std::filesystem::path& shot, SpectralMode mode) const {
        const ui::Rect button = modeButtonFrame(mode);
        const std::string crop = std::to_string(int(button.width) - 2 * kPillSampleInset) + "x" +
                                 std::to_string(kPillSampleHeight) + "+" + std::to_string(int(button.x) + kPillSampleInset) +
                                 "+" + std::to_string(int(button.y + editorTop) + kPillSampleInset);
        const auto mean = firstOutputLine("convert " + shot.string() + " -crop " + crop + " -format '%[fx:mean.g]' info:");
        return mean ? std::stod(*mean) : -1.0;
    }

    static inline std::unique_ptr<XvfbServer> server;
    static inline std::unique_ptr<ChildProcess> jack;
    std::filesystem::path folder;
    std::unique_ptr<ChildProcess> jalv;
    std::string window;
    double windowHeight = 0.0;
    double editorTop = 0.0;
};

TEST_F(JalvEditor, DragsReachThePlugInAndTheHostAndARestoredStateShowsInTheEditor) {
    ASSERT_NO_FATAL_FAILURE(startJalv());
    screenshot("jalv-editor");
    const ui::Point point = editorPosition(1000.0f, 400.0f);
    ASSERT_TRUE(dragInEditor(point, editorPosition(1000.0f, 1200.0f)));
    const ui::Point knob = knobCentre("sourceSensitivity");
    ASSERT_TRUE(dragInEditor(knob, {knob.x, knob.y - 0.5 * RotaryKnobView::dragPointsForFullRange}));
    const ui::Rect scatter = modeButtonFrame(SpectralMode::scatter);
    ASSERT_TRUE(moveTo({scatter.x + scatter.width / 2.0, scatter.y + scatter.height / 2.0}, editorTop));
    ASSERT_TRUE(xdotool({"click", "1"}));
    pause(500);
    const std::string saved = saveState("dragged");
    ASSERT_FALSE(saved.empty()) << "jalv saved no state";
    EXPECT_NEAR(savedControl(saved, "sourceSensitivity"), 50.0, 3.0) << saved;
    EXPECT_EQ(savedControl(saved, "mode"), 2.0);
    const std::string curve = savedCurve(saved);
    EXPECT_NEAR(delayNear(curve, 1000.0), 1200.0, 30.0) << "the 1 kHz point was dragged to 1200 ms: " << curve;
    jalv.reset();

    ASSERT_NO_FATAL_FAILURE(startJalv(folder / "dragged"));
    const auto restored = screenshot("jalv-editor-restored");
    EXPECT_GT(pillCyan(restored, SpectralMode::scatter), pillCyan(restored, SpectralMode::delay))
        << "the restored mode, Scatter, is the one selected";
    const std::string again = saveState("reopened");
    EXPECT_EQ(savedCurve(again), curve) << "the editor showed the restored curve and kept it";
    EXPECT_NEAR(savedControl(again, "sourceSensitivity"), 50.0, 3.0);
    EXPECT_EQ(savedControl(again, "mode"), 2.0);
}

TEST_F(JalvEditor, TheWheelAndCtrlZReachTheEditorInsideTheHost) {
    ASSERT_NO_FATAL_FAILURE(startJalv());
    const ui::Point knob = knobCentre("dryWet");
    ASSERT_TRUE(moveTo(knob, editorTop));
    ASSERT_TRUE(xdotool({"click", "--repeat", "4", "--delay", "50", "4"}));
    const ui::Point point = editorPosition(1000.0f, 400.0f);
    ASSERT_TRUE(dragInEditor(point, editorPosition(1000.0f, 1200.0f)));
    ASSERT_TRUE(dragInEditor(editorPosition(5000.0f, 800.0f), editorPosition(5000.0f, 1600.0f)));
    ASSERT_TRUE(xdotool({"key", "ctrl+z"}));
    pause(500);
    const std::string saved = saveState("wheeled");
    ASSERT_FALSE(saved.empty());
    EXPECT_NEAR(savedControl(saved, "dryWet"), 54.0, 1e-3) << saved;
    const std::string curve = savedCurve(saved);
    EXPECT_NEAR(delayNear(curve, 1000.0), 1200.0, 30.0) << curve;
    EXPECT_NEAR(delayNear(curve, 5000.0), 800.0, 1.0) << "the second drag was taken back: " << curve;
}

// jalv's generic controls: the curve property is the last row, a text field. jalv's get of every
// property, sent when its controls are made, is answered with the curve's text (in jalv's dump of
// the plug-in's messages); text typed there reaches the effect, whose state jalv saves; a text
// that is not a curve is refused, logged, and the curve stays.
TEST_F(JalvEditor, ItsGenericControlsGetAndSetTheCurvesText) {
    ASSERT_NO_FATAL_FAILURE(startJalv({}, "jalv.gtk3", {"-g", "-d"}));
    const std::string defaultCurve = R"([{"freq":20,"delay":200},{"freq":200,"delay":600},{"freq":1000,"delay":400},)"
                                     R"({"freq":5000,"delay":800},{"freq":20000,"delay":100}])";
    const auto answered = [&] {
        return readFile(folder / "jalv-output.txt").find("patch:value \"\"\"" + defaultCurve + "\"\"\"") != std::string::npos;
    };
    constexpr int kAnswerPolls = 30;
    for (int poll = 0; poll < kAnswerPolls && !answered(); ++poll) pause(500);
    ASSERT_TRUE(answered()) << readFile(folder / "jalv-output.txt");
    // The controls are all laid out once the answer is in their field; a busy machine may have
    // grown the window since it first showed.
    pause(1000);
    ASSERT_NO_FATAL_FAILURE(measureWindow());

    const double fieldY = curveFieldTop();
    // The first click may only give jalv's window the keyboard; the second puts it into the
    // field, whose text is then replaced.
    const auto typeInField = [&](const std::string& text) {
        return moveTo({kFieldX, fieldY}, 0.0) && xdotool({"click", "1"}) &&
               xdotool({"click", "1"}) && xdotool({"key", "ctrl+a"}) && xdotool({"type", "--delay", "5", text}) &&
               xdotool({"key", "Return"});
    };
    const std::string typed = R"([{"freq":30,"delay":111},{"freq":3000,"delay":1777.5}])";
    ASSERT_TRUE(typeInField(typed));
    pause(500);
    EXPECT_EQ(savedCurve(saveState("typed")), typed);
    ASSERT_TRUE(typeInField(R"([{"freq":30,)"));
    pause(500);
    EXPECT_EQ(savedCurve(saveState("mistyped")), typed);
    EXPECT_NE(readFile(folder / "jalv-output.txt").find("curve text of 12 bytes was refused"), std::string::npos);
}

// jalv's Qt build sizes its window before the editor asks for a size, at no more than two
// thirds of the screen: the editor's size hints and its fixed size keep it whole.
TEST_F(JalvEditor, TheQtBuildShowsTheEditorAtItsOneSize) {
    ASSERT_NO_FATAL_FAILURE(startJalv({}, "jalv.qt5"));
    screenshot("jalv-qt5-editor");
    EXPECT_EQ(editorWindowSize(), std::to_string(int(kEditorWidth)) + "x" + std::to_string(int(kEditorHeight)));
}

} // namespace
} // namespace mirel::test
