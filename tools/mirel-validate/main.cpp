// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-validate [options] PLUGIN-URI | TYPE SUBTYPE MANUFACTURER: runs the validation battery
// on an installed LV2 plug-in. One line per test, then a result line; exit status 0 when every
// test passes, 1 when one fails, 2 for a bad command line or a plug-in that is not installed.
#include "mirel-validate/IsolatedRun.h"
#include "lv2host/LilvPointers.h"
#include "mirel-validate/PluginLookup.h"
#include "lv2host/SearchPath.h"
#include "mirel-validate/ValidationBattery.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kCannotRun = 2;

int cannotRun(const std::string& message) {
    std::fprintf(stderr, "mirel-validate: %s\n", message.c_str());
    return kCannotRun;
}

void printLine(const std::string& name, const mirel::validate::TestOutcome& outcome) {
    std::string line = name + ": " + (outcome.skipped ? "skipped" : outcome.passed ? "PASS" : "FAIL");
    if (!outcome.detail.empty()) line += " (" + outcome.detail + ")";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int runBattery(LilvWorld* world, const LilvPlugin* plugin, const mirel::validate::ValidateOptions& options) {
    using namespace mirel::validate;
    std::printf("plug-in: %s, level %d, seed %u\n", lilv_node_as_uri(lilv_plugin_get_uri(plugin)), options.level,
                options.seed);
    std::fflush(stdout);
    ValidationContext context(world, plugin, options);
    std::vector<std::string> failed;
    for (const ValidationTest& test : validationBattery()) {
        const TestOutcome outcome = runIsolated(test, context);
        printLine(test.name, outcome);
        if (!outcome.passed) failed.emplace_back(test.name);
    }
    const size_t total = validationBattery().size();
    if (failed.empty()) {
        printLine("result", TestOutcome::pass("all " + std::to_string(total) + " tests"));
        return kAllPassed;
    }
    std::string names;
    for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
    printLine("result", TestOutcome::fail(std::to_string(failed.size()) + " of " + std::to_string(total) +
                                          " tests failed: " + names));
    return kSomeFailed;
}

} // namespace

int main(int argc, char** argv) {
    using namespace mirel::validate;
    try {
        const ValidateOptions options = parseValidateOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.showHelp) {
            std::fputs(validateHelpText().c_str(), stdout);
            return kAllPassed;
        }
        mirel::lv2host::makeLV2PathAbsolute();
        const mirel::lv2host::World world(lilv_world_new());
        lilv_world_load_all(world.get());
        return runBattery(world.get(), findPlugin(world.get(), options), options);
    } catch (const ValidateError& error) {
        return cannotRun(error.what());
    } catch (const std::exception& error) {
        return cannotRun(std::string("unexpected failure: ") + error.what());
    }
}
