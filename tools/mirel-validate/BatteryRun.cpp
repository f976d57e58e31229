// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/BatteryRun.h"

#include "mirel-validate/IsolatedRun.h"
#include "lv2host/LilvPointers.h"
#include "mirel-validate/ValidationBattery.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <chrono>

namespace mirel::validate {

namespace {

/// The features every instance gets, or that this host honours (a fixed or power-of-2 block
/// length for a plug-in that requires one; in-place use of buffers when it is broken).
constexpr const char* kProvidedFeatures[] = {
    LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options, LV2_BUF_SIZE__boundedBlockLength,
    LV2_BUF_SIZE__fixedBlockLength, LV2_BUF_SIZE__powerOf2BlockLength, LV2_LOG__log, LV2_WORKER__schedule,
    LV2_STATE__makePath, LV2_STATE__mapPath, LV2_STATE__freePath, LV2_CORE__isLive, LV2_CORE__hardRTCapable,
    LV2_CORE__inPlaceBroken,
};

std::vector<std::string> namesWhere(const std::vector<TestResult>& tests, bool (*keep)(const TestResult&)) {
    std::vector<std::string> names;
    for (const TestResult& test : tests) {
        if (keep(test)) names.push_back(test.name);
    }
    return names;
}

} // namespace

bool PluginResult::failed() const { return !failedTests().empty(); }

std::vector<std::string> PluginResult::failedTests() const {
    return namesWhere(tests, [](const TestResult& test) { return !test.outcome.passed; });
}

std::vector<std::string> PluginResult::slowTests() const {
    return namesWhere(tests, [](const TestResult& test) { return test.outcome.slow; });
}

std::vector<std::string> PluginResult::skippedTests() const {
    return namesWhere(tests, [](const TestResult& test) { return test.outcome.skipped; });
}

std::string missingFeature(const LilvPlugin* plugin) {
    const lv2host::Nodes required(lilv_plugin_get_required_features(plugin));
    if (!required) return {};
    LILV_FOREACH (nodes, i, required.get()) {
        const std::string feature = lilv_node_as_uri(lilv_nodes_get(required.get(), i));
        if (std::find(std::begin(kProvidedFeatures), std::end(kProvidedFeatures), feature) == std::end(kProvidedFeatures)) {
            return feature;
        }
    }
    return {};
}

PluginResult runBattery(LilvWorld* world, const LilvPlugin* plugin, const ValidateOptions& options,
                        const std::function<void(const TestResult&)>& onTest) {
    const auto start = std::chrono::steady_clock::now();
    PluginResult result{lilv_node_as_uri(lilv_plugin_get_uri(plugin)), missingFeature(plugin), {}, 0.0};
    if (!result.cannotTest.empty()) return result;
    const ValidationContext context(world, plugin, options);
    for (const ValidationTest& test : validationBattery()) {
        IsolatedResult run = runIsolated(test, context);
        result.tests.push_back({test.name, std::move(run.outcome), std::move(run.output), run.outputBytes, run.seconds});
        onTest(result.tests.back());
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace mirel::validate
