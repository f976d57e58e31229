// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-validate, the built binary, on our test echo and sound sources: the clean builds pass
// every test (the echo found by its component codes), each build with a planted fault fails
// exactly the tests of its area and no other, each build with a sound but unusual behaviour gets
// the verdict it deserves, results come as text, TAP or JUnit, --all ends with a table, and bad
// command lines or plug-ins that are not installed get one-line errors. The validator runs
// under a private X server, so that it opens the echo's editor; without a display it skips that
// test, and every format says so.
#include "support/XvfbServer.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

constexpr std::array<const char*, 14> kTests{"description", "instantiate", "audio", "controls", "input",
                                            "state", "real-time safety", "concurrency", "lifecycle", "instrument",
                                            "state round trip", "presets", "locale", "editor"};
constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kCannotRun = 2;

struct ValidatorRun {
    int status = -1;
    std::vector<std::string> lines;
};

/// Runs mirel-validate with LV2_PATH at the test plug-ins (or `lv2Path`, from `directory`);
/// stdout and stderr together. `environment` goes before the command (such as "env -u DISPLAY").
ValidatorRun validate(const std::string& arguments, const std::string& lv2Path = MIREL_FAULTY_LV2_PATH,
                      const std::string& directory = ".", const std::string& environment = "") {
    const std::string command = "cd '" + directory + "' && LV2_PATH='" + lv2Path + "' " + environment + " '" +
                                MIREL_VALIDATE_PATH "' " + arguments + " 2>&1";
    ValidatorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string output;
    char buffer[4096];
    for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

std::string lineOf(const ValidatorRun& run, const std::string& test) {
    for (const std::string& line : run.lines) {
        if (line.starts_with(test + ": ")) return line;
    }
    return "(no line for " + test + ")";
}

std::string allLines(const ValidatorRun& run) {
    std::string text;
    for (const std::string& line : run.lines) text += line + "\n";
    return text;
}

/// Tests that start a private X server for the validator's editor test.
class WithDisplay : public testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<XvfbServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    static inline std::unique_ptr<XvfbServer> server;
};

struct PlantedFault {
    const char* variant;
    std::vector<const char*> failingTests; // none: a clean build
    const char* reason = "";               // a part of the first failing test's line
};

void PrintTo(const PlantedFault& fault, std::ostream* out) { *out << fault.variant; }

class PlantedFaults : public WithDisplay, public testing::WithParamInterface<PlantedFault> {};

TEST_P(PlantedFaults, FailExactlyTheTestsOfTheirArea) {
    const PlantedFault& fault = GetParam();
    const ValidatorRun run = validate("--level 1 --block-exact http://zvel.audio/lv2/faulty#" + std::string(fault.variant));
    EXPECT_EQ(run.status, fault.failingTests.empty() ? kAllPassed : kSomeFailed) << allLines(run);
    for (const char* test : kTests) {
        const bool expectFailure = std::find_if(fault.failingTests.begin(), fault.failingTests.end(), [&](const char* failing) {
                                       return std::string(failing) == test;
                                   }) != fault.failingTests.end();
        EXPECT_TRUE(lineOf(run, test).starts_with(std::string(test) + (expectFailure ? ": FAIL" : ": PASS")))
            << allLines(run);
    }
    if (fault.failingTests.empty()) return;
    EXPECT_NE(lineOf(run, fault.failingTests.front()).find(fault.reason), std::string::npos) << allLines(run);
    EXPECT_TRUE(run.lines.back().starts_with("result: FAIL (" + std::to_string(fault.failingTests.size()) + " of " +
                                             std::to_string(kTests.size()) + " tests failed: "))
        << allLines(run);
}

INSTANTIATE_TEST_SUITE_P(Validate, PlantedFaults,
                         testing::Values(PlantedFault{"description", {"description"}},
                                         PlantedFault{"instantiate", {"instantiate"}},
                                         PlantedFault{"blockSize", {"audio"}},
                                         PlantedFault{"aliasing", {"audio"}},
                                         PlantedFault{"latency", {"audio"}},
                                         PlantedFault{"controls", {"controls"}},
                                         PlantedFault{"input", {"input"}},
                                         PlantedFault{"stateCrash", {"state"}},
                                         PlantedFault{"stateLoss", {"state"}},
                                         PlantedFault{"realtime", {"real-time safety"}},
                                         PlantedFault{"concurrency", {"concurrency"}},
                                         PlantedFault{"lifecycle", {"lifecycle"}},
                                         PlantedFault{"denormal", {"input"}, "subnormal output"},
                                         PlantedFault{"stateDrift", {"state round trip"}, "saved again after a restore"},
                                         PlantedFault{"restoreRace", {"state round trip"}, "crashed"},
                                         PlantedFault{"saveRace", {"state round trip"}, "made while run() ran"},
                                         PlantedFault{"locale", {"locale"}, "LC_NUMERIC to \"C\""},
                                         PlantedFault{"exports", {"description"}, "which does not export it"},
                                         PlantedFault{"bypassTwice", {"description"}, "2 ports are the bypass switch"},
                                         PlantedFault{"preset", {"presets"}, "\"gian\", which the plug-in does not have"},
                                         PlantedFault{"editor", {"editor"}, "outside its range"},
                                         PlantedFault{"generator", {}},
                                         PlantedFault{"instrument", {}},
                                         PlantedFault{"nanGenerator", {"instantiate", "audio", "controls", "lifecycle"}, "nan"},
                                         PlantedFault{"stuckInstrument", {"instrument"}, "still sounding"},
                                         PlantedFault{"deafInstrument", {"instrument"}, "silent while a note is held"}),
                         [](const auto& info) { return std::string(info.param.variant); });

/// A behaviour of a test echo and the verdict it must get: the exit status, a line that must
/// start as given and text that must appear somewhere.
struct Behaviour {
    const char* variant;
    const char* options;
    int status;
    const char* line;
    const char* text;
};

void PrintTo(const Behaviour& behaviour, std::ostream* out) { *out << behaviour.variant; }

bool hasLineStarting(const ValidatorRun& run, const std::string& start) {
    for (const std::string& line : run.lines) {
        if (line.starts_with(start)) return true;
    }
    return false;
}

class Behaviours : public testing::TestWithParam<Behaviour> {};

TEST_P(Behaviours, GetTheirVerdict) {
    const Behaviour behaviour = GetParam();
    const ValidatorRun run = validate(std::string("--level 1 --block-exact ") + behaviour.options +
                                      " http://zvel.audio/lv2/faulty#" + behaviour.variant);
    EXPECT_EQ(run.status, behaviour.status) << allLines(run);
    EXPECT_TRUE(hasLineStarting(run, behaviour.line)) << allLines(run);
    EXPECT_NE(allLines(run).find(behaviour.text), std::string::npos) << allLines(run);
    if (behaviour.status == kAllPassed) {
        EXPECT_TRUE(hasLineStarting(run, "result: PASS (all 14 tests")) << allLines(run);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Validate, Behaviours,
    testing::Values(
        // Sound behaviours: no failure, at most a warning or a note.
        Behaviour{"inlineUnit", "", kAllPassed, "description: PASS", ""},
        Behaviour{"sampleRatePort", "", kAllPassed, "description: PASS", ""},
        Behaviour{"vendorTerms", "", kAllPassed, "description: WARN",
                  "warning: faulty.ttl: property <http://moddevices.com/ns/mod#brand> of a vocabulary that is not installed"},
        Behaviour{"hostFeatures", "", kAllPassed, "state: PASS", ""},
        Behaviour{"trylock", "", kAllPassed,
                  "real-time safety: PASS (no allocation, lock, wait or file call in run(); pthread_mutex_trylock", ""},
        Behaviour{"allocNoHardRT", "", kAllPassed, "real-time safety: WARN",
                  "warning: run() called malloc"},
        Behaviour{"dither", "", kAllPassed, "concurrency: PASS", "note: two renders from the same start differ by"},
        Behaviour{"hugeInput", "", kAllPassed, "input: PASS", ""},
        Behaviour{"slowSettle", "", kAllPassed, "controls: PASS", ""},
        Behaviour{"tremolo", "", kAllPassed, "controls: PASS", "compared by level"},
        Behaviour{"dependencyLeak", "", kAllPassed, "lifecycle: PASS", "note: the heap grows by"},
        Behaviour{"threads", "", kAllPassed, "state: PASS", ""},
        Behaviour{"noisy", "", kAllPassed, "instantiate: PASS", "  the plug-in printed "},
        // Slow but making progress: stopped at its time, no verdict and no failure.
        Behaviour{"slow", "--time-limit 2", kAllPassed, "controls: SLOW (still making progress after 2 s while ",
                  "result: PASS (all 14 tests without a failure; slow: "},
        // What this host cannot give: no test runs.
        Behaviour{"unknownFeature", "", kCannotRun, "cannot test: requires http://zvel.audio/ns/feature#teleport", ""},
        // Faults, named by their cause.
        Behaviour{"description", "", kSomeFailed,
                  "description: FAIL (faulty.ttl: undefined property <http://lv2plug.in/ns/lv2core#notAProperty>; ",
                  "default 0.95 outside 0 to 0.9"},
        Behaviour{"instantiate", "", kSomeFailed, "instantiate: FAIL (instantiate() returned no instance at 192000 Hz)", ""},
        Behaviour{"wrongUri", "", kSomeFailed,
                  "instantiate: FAIL (no instance at 22050 Hz: its library does not export the plug-in's URI)", ""},
        Behaviour{"inputSilenced", "", kSomeFailed, "input: FAIL (nan in the input: no recovery within ", ", output silent"},
        Behaviour{"hang", "--hang-timeout 2", kSomeFailed, "controls: FAIL (hung: no progress for 2 s while gain = nan)", ""}),
    [](const auto& info) { return std::string(info.param.variant); });

TEST(Validate, PluginOutputStaysOffTheResultLinesAndVerboseShowsIt) {
    const ValidatorRun quiet = validate("--level 1 http://zvel.audio/lv2/faulty#noisy");
    for (const std::string& line : quiet.lines) {
        EXPECT_EQ(line.find("chatter"), std::string::npos) << allLines(quiet);
    }
    const ValidatorRun verbose = validate("--level 1 --verbose http://zvel.audio/lv2/faulty#noisy");
    EXPECT_TRUE(hasLineStarting(verbose, "  | chatter chatter")) << allLines(verbose);
    EXPECT_TRUE(hasLineStarting(verbose, "result: PASS (all 14 tests)")) << allLines(verbose);
}

TEST(Validate, ResultsComeAsTapAndJUnit) {
    const ValidatorRun tap = validate("--level 1 --format tap http://zvel.audio/lv2/faulty#latency");
    EXPECT_EQ(tap.status, kSomeFailed) << allLines(tap);
    EXPECT_EQ(tap.lines.front(), "TAP version 13");
    EXPECT_EQ(tap.lines.back(), "1..14");
    EXPECT_TRUE(hasLineStarting(tap, "ok 1 - description")) << allLines(tap);
    EXPECT_TRUE(hasLineStarting(tap, "not ok 3 - audio")) << allLines(tap);
    EXPECT_TRUE(hasLineStarting(tap, "  message: \"channel 0 follows its input")) << allLines(tap);

    const ValidatorRun junit = validate("--level 1 --format junit http://zvel.audio/lv2/faulty#latency");
    EXPECT_EQ(junit.status, kSomeFailed) << allLines(junit);
    const std::string xml = allLines(junit);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml;
    EXPECT_NE(xml.find("<testsuite name=\"http://zvel.audio/lv2/faulty#latency\" tests=\"14\" failures=\"1\""),
              std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"audio\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<failure message=\"channel 0 follows its input"), std::string::npos) << xml;
}

TEST(Validate, AllValidatesEveryPluginAndEndsWithATableAndAPage) {
    const std::filesystem::path page = std::filesystem::temp_directory_path() / "mirel-validate-report-test.html";
    const ValidatorRun run = validate("--level 1 --all --report '" + page.string() + "'", MIREL_FAULTY_PAIR_PATH);
    EXPECT_EQ(run.status, kSomeFailed) << allLines(run);
    EXPECT_TRUE(hasLineStarting(run, "[1/2] http://zvel.audio/lv2/faulty#clean: PASS (all 14 tests), ")) << allLines(run);
    EXPECT_TRUE(hasLineStarting(run, "[2/2] http://zvel.audio/lv2/faulty#latency: FAIL (1 of 14 tests failed: audio), "))
        << allLines(run);
    EXPECT_TRUE(hasLineStarting(run, "plug-in                               description  instantiate  audio")) << allLines(run);
    EXPECT_TRUE(hasLineStarting(run, "http://zvel.audio/lv2/faulty#latency  PASS         PASS         FAIL ")) << allLines(run);
    EXPECT_EQ(run.lines.back(), "2 plug-ins: 1 passed, 1 failed, 0 cannot be tested");
    std::ifstream file(page);
    const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<a href=\"#r1-2\">FAIL</a>"), std::string::npos) << html;
    EXPECT_NE(html.find("<h3 id=\"r1-2\">http://zvel.audio/lv2/faulty#latency: audio: FAIL</h3>"), std::string::npos)
        << html;
    std::filesystem::remove(page);
}

class CleanPlugin : public WithDisplay {};

TEST_F(CleanPlugin, FoundByItsComponentCodesPassesEveryTest) {
    const ValidatorRun run = validate("--level 1 --block-exact aufx ok00 Zvel");
    EXPECT_EQ(run.status, kAllPassed) << allLines(run);
    ASSERT_EQ(run.lines.size(), kTests.size() + 2) << allLines(run);
    EXPECT_EQ(run.lines.front(), "plug-in: http://zvel.audio/lv2/faulty#clean, level 1, seed 1");
    for (size_t i = 0; i < kTests.size(); ++i) {
        EXPECT_TRUE(run.lines[i + 1].starts_with(std::string(kTests[i]) + ": PASS")) << allLines(run);
    }
    EXPECT_EQ(run.lines.back(), "result: PASS (all 14 tests)");
}

class MirelPlugins : public WithDisplay, public testing::WithParamInterface<const char*> {};

TEST_P(MirelPlugins, PassEveryTestWithTheirEditor) {
    const ValidatorRun run = validate("--level 1 --block-exact http://zvel.audio/lv2/mirel#" + std::string(GetParam()),
                                      MIREL_LV2_PATH);
    EXPECT_EQ(run.status, kAllPassed) << allLines(run);
    EXPECT_TRUE(lineOf(run, "editor").starts_with("editor: PASS")) << allLines(run);
}

INSTANTIATE_TEST_SUITE_P(Validate, MirelPlugins, testing::Values("stereo", "mono"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Validate, EditorIsSkippedWithoutADisplay) {
    const ValidatorRun run = validate("--level 1 aufx ok00 Zvel", MIREL_FAULTY_LV2_PATH, ".", "env -u DISPLAY");
    EXPECT_EQ(run.status, kAllPassed) << allLines(run);
    EXPECT_EQ(lineOf(run, "editor"), "editor: skipped (no display)") << allLines(run);

    const ValidatorRun tap = validate("--level 1 --format tap aufx ok00 Zvel", MIREL_FAULTY_LV2_PATH, ".", "env -u DISPLAY");
    EXPECT_EQ(tap.status, kAllPassed) << allLines(tap);
    EXPECT_TRUE(hasLineStarting(tap, "ok 14 - editor # SKIP no display")) << allLines(tap);
    const ValidatorRun junit = validate("--level 1 --format junit aufx ok00 Zvel", MIREL_FAULTY_LV2_PATH, ".", "env -u DISPLAY");
    const std::string xml = allLines(junit);
    EXPECT_NE(xml.find("skipped=\"1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<skipped message=\"no display\"/>"), std::string::npos) << xml;

    const std::filesystem::path page = std::filesystem::temp_directory_path() / "mirel-validate-skip-test.html";
    const ValidatorRun all = validate("--level 1 --all --report '" + page.string() + "'", MIREL_FAULTY_PAIR_PATH, ".",
                                      "env -u DISPLAY");
    EXPECT_TRUE(hasLineStarting(all, "http://zvel.audio/lv2/faulty#clean    PASS ")) << allLines(all);
    EXPECT_TRUE(std::any_of(all.lines.begin(), all.lines.end(), [](const std::string& line) {
        return line.starts_with("http://zvel.audio/lv2/faulty#clean ") && line.find(" SKIP ") != std::string::npos;
    })) << allLines(all);
    std::ifstream file(page);
    const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find(">SKIP</td>"), std::string::npos) << html;
    std::filesystem::remove(page);
}

TEST(Validate, RelativeFoldersInLV2PathAreFound) {
    // lilv takes every folder of the path for a file URI and crashes on a relative one.
    const std::filesystem::path folder(MIREL_FAULTY_LV2_PATH);
    const ValidatorRun run = validate("http://zvel.audio/lv2/faulty#none", folder.filename().string(),
                                      folder.parent_path().string());
    EXPECT_EQ(run.status, kCannotRun) << allLines(run);
    ASSERT_EQ(run.lines.size(), 1u) << allLines(run);
    EXPECT_NE(run.lines.front().find("in LV2_PATH " + folder.string()), std::string::npos) << allLines(run);
}

struct BadCommand {
    const char* arguments;
    const char* message;
};

void PrintTo(const BadCommand& command, std::ostream* out) { *out << command.arguments; }

class BadCommands : public testing::TestWithParam<BadCommand> {};

TEST_P(BadCommands, GetOneLineErrors) {
    const ValidatorRun run = validate(GetParam().arguments);
    EXPECT_EQ(run.status, kCannotRun);
    ASSERT_EQ(run.lines.size(), 1u) << allLines(run);
    EXPECT_EQ(run.lines[0], std::string("mirel-validate: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Validate, BadCommands,
    testing::Values(
        BadCommand{"http://zvel.audio/lv2/faulty#none",
                   "no LV2 plug-in http://zvel.audio/lv2/faulty#none in LV2_PATH " MIREL_FAULTY_LV2_PATH},
        BadCommand{"aufx none Zvel", "no LV2 plug-in with component codes aufx none Zvel in LV2_PATH " MIREL_FAULTY_LV2_PATH},
        BadCommand{"--level 11 aufx ok00 Zvel", "--level takes a whole number from 1 to 10, not \"11\""},
        BadCommand{"--seed x aufx ok00 Zvel", "--seed takes a whole number from 0 to 4294967295, not \"x\""},
        BadCommand{"--fast aufx ok00 Zvel", "unknown option --fast"},
        BadCommand{"aufx ok00", "give one plug-in URI or three component codes (TYPE SUBTYPE MANUFACTURER)"},
        BadCommand{"aufx okay0 Zvel", "component code \"okay0\" is not four characters"},
        BadCommand{"--level", "--level needs a value"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace mirel::test
