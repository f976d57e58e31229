// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-validate [options] PLUGIN-URI | TYPE SUBTYPE MANUFACTURER | --all: runs the validation
// battery on installed LV2 plug-ins. One line per test, then a result line (or TAP, or JUnit);
// exit status 0 when every test passes, 1 when one fails, 2 for a bad command line, a plug-in
// that is not installed or one that requires a feature this host cannot give.
#include "lv2host/LilvPointers.h"
#include "lv2host/SearchPath.h"
#include "mirel-validate/BatteryRun.h"
#include "mirel-validate/IsolatedRun.h"
#include "mirel-validate/PluginLookup.h"
#include "mirel-validate/ResultFormats.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace mirel::validate;

constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kCannotRun = 2;

int cannotRun(const std::string& message) {
    std::fprintf(stderr, "mirel-validate: %s\n", message.c_str());
    return kCannotRun;
}

/// The folder of one run's files (saved states, the files plug-ins make), removed at the end.
class WorkFolder {
public:
    WorkFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "mirel-validate-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw ValidateError("cannot make a folder for the run's files");
        mPath = pattern;
    }
    ~WorkFolder() {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

std::vector<const LilvPlugin*> pluginsToValidate(LilvWorld* world, const ValidateOptions& options) {
    if (!options.all) return {findPlugin(world, options)};
    std::vector<const LilvPlugin*> plugins;
    const LilvPlugins* all = lilv_world_get_all_plugins(world);
    LILV_FOREACH (plugins, i, all) plugins.push_back(lilv_plugins_get(all, i));
    return plugins;
}

void writeReport(const std::vector<PluginResult>& results, const ValidateOptions& options) {
    if (options.reportPath.empty()) return;
    std::ofstream page(options.reportPath);
    page << summaryPage(results, options);
    if (!page) throw ValidateError("cannot write " + options.reportPath);
}

int exitStatus(const std::vector<PluginResult>& results, const ValidateOptions& options) {
    if (!options.all && !results.front().cannotTest.empty()) return kCannotRun;
    for (const PluginResult& result : results) {
        if (result.failed()) return kSomeFailed;
    }
    return kAllPassed;
}

int validate(ValidateOptions options) {
    const WorkFolder folder;
    options.workFolder = folder.path();
    const mirel::lv2host::World world(lilv_world_new());
    lilv_world_load_all(world.get());
    const std::vector<const LilvPlugin*> plugins = pluginsToValidate(world.get(), options);
    const auto printer = makePrinter(options, plugins.size());
    std::vector<PluginResult> results;
    for (const LilvPlugin* plugin : plugins) {
        printer->pluginStarted(lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
        results.push_back(runBattery(world.get(), plugin, options, [&](const TestResult& test) { printer->testFinished(test); }));
        printer->pluginFinished(results.back());
    }
    printer->allFinished(results);
    writeReport(results, options);
    return exitStatus(results, options);
}

/// A process the validator started for one isolated case.
int runCase(const ValidateOptions& options) {
    const mirel::lv2host::World world(lilv_world_new());
    lilv_world_load_all(world.get());
    ValidationContext context(world.get(), findPlugin(world.get(), options), options);
    runRequestedCase(context);
}

} // namespace

int main(int argc, char** argv) {
    try {
        const ValidateOptions options = parseValidateOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.showHelp) {
            std::fputs(validateHelpText().c_str(), stdout);
            return kAllPassed;
        }
        mirel::lv2host::makeLV2PathAbsolute();
        return options.isolated.kind.empty() ? validate(options) : runCase(options);
    } catch (const ValidateError& error) {
        return cannotRun(error.what());
    } catch (const std::exception& error) {
        return cannotRun(std::string("unexpected failure: ") + error.what());
    }
}
