// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Ardour sessions from anyone: a session whose stored curve is whatever a file can hold (every
// input of the decoders' fuzz corpus, a 50 MB string) loads in Ardour itself (headless, its Lua
// interpreter on the dummy back end). The effect then holds what our own restore makes of the
// text (the default curve for anything that is not a curve), and the session Ardour writes back
// loads again with that curve.
#include "support/PluginHost.h"
#include "lv2/PluginUris.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLongStringBytes = 50u << 20;
constexpr const char* kSessionName = "hostile";
constexpr const char* kSavedLine = "session saved";

struct SessionCase {
    std::string name;
    std::string curveText; // the stored curve property's text, as the session file holds it
};

// Test names stand for their cases: a 50 MB parameter is not printed.
void PrintTo(const SessionCase& sessionCase, std::ostream* out) { *out << sessionCase.name; }

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Every input of the corpora of the curve's decoders, and one 50 MB string.
std::vector<SessionCase> sessionCases() {
    std::vector<SessionCase> cases;
    for (const char* corpus : {"curve_json", "lv2_curve_state"}) {
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(fs::path(MIREL_FUZZ_CORPUS_DIR) / corpus)) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            std::string name = std::string(corpus) + "_" + input.stem().string();
            std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
            cases.push_back({name, fileText(input)});
        }
    }
    cases.push_back({"fifty_megabyte_string", "\"" + std::string(kLongStringBytes, 'x') + "\""});
    return cases;
}

/// `text` as a Turtle long string's content.
std::string escapedForTurtle(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

/// Runs a Lua script in Ardour's headless interpreter, with a home and configuration of its
/// own and our bundle on the plug-in path; true when it ran to its end and printed `kSavedLine`.
bool runArdour(const fs::path& directory, const std::string& script) {
    const fs::path scriptFile = directory / "script.lua";
    const fs::path log = directory / "ardour.log";
    std::ofstream(scriptFile) << script;
    const std::string command = "cd '" + directory.string() + "' && HOME='" + directory.string() +
                                "' XDG_CONFIG_HOME='" + directory.string() + "/config' LV2_PATH='" MIREL_LV2_PATH "' " +
                                MIREL_ARDOUR_LUA " '" + scriptFile.string() + "' >'" + log.string() + "' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    const bool saved = fileText(log).find(kSavedLine) != std::string::npos;
    if (status != 0 || !saved) ADD_FAILURE() << "Ardour ended with status " << status << ":\n" << fileText(log);
    return status == 0 && saved;
}

std::string createSessionScript(const fs::path& session) {
    return "local s = create_session('" + session.string() + "', '" + kSessionName + "', 48000)\n"
           "assert(s, 'no session')\n"
           "local t = s:new_audio_track(2, 2, nil, 1, 'Track', ARDOUR.PresentationInfo.max_order,\n"
           "                            ARDOUR.TrackMode.Normal, true):front()\n"
           "local p = ARDOUR.LuaAPI.new_plugin(s, '" + std::string(lv2::kStereoPluginUri) + "', ARDOUR.PluginType.LV2, '')\n"
           "assert(not p:isnil(), 'the plug-in was not found')\n"
           "assert(t:add_processor_by_index(p, 0, nil, true) == 0, 'the plug-in was not added')\n"
           "s:save_state('', false, false, false, false, false)\n"
           "close_session()\n"
           "print('" + kSavedLine + "')\n";
}

std::string reloadSessionScript(const fs::path& session) {
    return "local s = load_session('" + session.string() + "', '" + kSessionName + "')\n"
           "assert(s, 'the session did not load')\n"
           "s:save_state('', false, false, false, false, false)\n"
           "close_session()\n"
           "print('" + kSavedLine + "')\n";
}

/// The state file of the plug-in's newest saved state in `session` (Ardour numbers them).
fs::path newestStateFile(const fs::path& session) {
    fs::path newest;
    int newestNumber = -1;
    for (const auto& entry : fs::recursive_directory_iterator(session / "plugins")) {
        const std::string folder = entry.path().parent_path().filename().string();
        if (entry.path().filename() != "state.ttl" || folder.rfind("state", 0) != 0) continue;
        const int number = std::atoi(folder.c_str() + 5);
        if (number > newestNumber) newestNumber = number, newest = entry.path();
    }
    return newest;
}

/// A Turtle long string's content as the text it stands for.
std::string unescapedTurtle(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char escaped = text[++i];
        out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'r' ? '\r' : escaped;
    }
    return out;
}

const std::regex& curveLiteral() {
    static const std::regex expression("(<" + std::regex_replace(std::string(lv2::kSpectralCurveUri), std::regex("[.#]"), "\\$&") +
                                       ">\\s*\"\"\")([^]*?)(\"\"\")");
    return expression;
}

/// The curve text a state file stores; empty when it stores none.
std::string storedCurve(const fs::path& stateFile) {
    const std::string text = fileText(stateFile);
    std::smatch match;
    return std::regex_search(text, match, curveLiteral()) ? unescapedTurtle(match[2].str()) : std::string();
}

void storeCurve(const fs::path& stateFile, const std::string& curveText) {
    const std::string text = fileText(stateFile);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, curveLiteral())) << "Ardour saved no curve:\n" << text;
    std::ofstream(stateFile, std::ios::binary | std::ios::trunc)
        << match.prefix().str() << match[1].str() << escapedForTurtle(curveText) << match[3].str() << match.suffix().str();
}

/// What our own host makes of a stored curve: the curve the plug-in saves after restoring it.
std::string curveAfterRestore(const fs::path& stateFile) {
    LV2World world;
    PluginHost host(world, lv2::kStereoPluginUri);
    const State state(lilv_state_new_from_file(world.world(), &world.urids.mapFeature, nullptr, stateFile.c_str()));
    if (state == nullptr) return {};
    host.restoreState(state.get());
    return host.savedCurveText();
}

class ArdourSession : public testing::TestWithParam<SessionCase> {};

TEST_P(ArdourSession, LoadsWithTheCurveOurRestoreTakesAndWritesBackWhatLoadsAgain) {
    TemporaryDirectory directory;
    const fs::path session = directory.path() / kSessionName;
    ASSERT_TRUE(runArdour(directory.path(), createSessionScript(session)));
    const fs::path stored = newestStateFile(session);
    ASSERT_FALSE(stored.empty()) << "Ardour saved no state for the plug-in";
    storeCurve(stored, GetParam().curveText);
    const std::string expected = curveAfterRestore(stored);
    ASSERT_FALSE(expected.empty());

    ASSERT_TRUE(runArdour(directory.path(), reloadSessionScript(session)));
    const fs::path written = newestStateFile(session);
    EXPECT_EQ(storedCurve(written), expected);

    ASSERT_TRUE(runArdour(directory.path(), reloadSessionScript(session)));
    EXPECT_EQ(storedCurve(newestStateFile(session)), expected);
}

TEST(ArdourSessionCases, AnythingThatIsNotACurveRestoresTheDefaultCurve) {
    // The guard that the table above is hostile: a curve no decoder takes ends as the default.
    TemporaryDirectory directory;
    const fs::path file = directory.path() / "state.ttl";
    std::ofstream(file) << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                           "<> a pset:Preset ; lv2:appliesTo <" << lv2::kStereoPluginUri << "> ;\n"
                           "    state:state [ <" << lv2::kSpectralCurveUri << "> \"\"\"\"" << std::string(kLongStringBytes, 'x')
                        << "\"\"\"\" ] .\n";
    LV2World world;
    PluginHost fresh(world, lv2::kStereoPluginUri);
    EXPECT_EQ(curveAfterRestore(file), fresh.savedCurveText());
}

INSTANTIATE_TEST_SUITE_P(HostileCurves, ArdourSession, testing::ValuesIn(sessionCases()),
                         [](const testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

} // namespace
} // namespace mirel::test
