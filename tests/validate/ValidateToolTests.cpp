// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-validate, the built binary, on our test echo and sound sources: the clean builds pass
// every test (the echo found by its component codes), each build with a planted fault fails
// exactly the tests of its area and no other, and bad command lines or plug-ins that are not
// installed get one-line errors. The validator runs under a private X server, so that it opens
// the echo's editor; without a display it skips that test.
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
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
