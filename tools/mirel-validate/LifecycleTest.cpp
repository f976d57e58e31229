// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// lifecycle: deactivate and activate give a fresh start (the same output as a new instance),
// ports connected to new buffers between runs change nothing, the plug-in runs with its
// optional ports unconnected, and loading and unloading its library many times (the last
// instance freed each time, so the host unloads the library) does not grow the heap more than
// loading and unloading the libraries the plug-in depends on does alone (some system libraries
// keep a little of the heap at every load).
#include "mirel-validate/Renders.h"
#include "mirel-validate/ValidationBattery.h"

#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>

namespace mirel::validate {

namespace {

using lv2host::BufferAliasing;

constexpr double kRenderSeconds = 1.0;
constexpr double kOtherSeconds = 0.3;
constexpr uint32_t kOtherBlock = 137;
constexpr int kActivationCycles = 3;
constexpr int kWarmUpLoads = 3;
constexpr int kLeastLoads = 16;
constexpr int kMostLoads = 200;
/// What a load and unload may leave behind on average (allocator rounding, lazily grown host
/// tables); a plug-in that leaks its library's globals leaves kilobytes.
constexpr double kAllowedGrowthPerLoad = 1024.0;

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

Signal joined(const Signal& first, const Signal& second) {
    Signal whole = first;
    for (size_t c = 0; c < whole.size(); ++c) whole[c].insert(whole[c].end(), second[c].begin(), second[c].end());
    return whole;
}

bool reactivation(ValidationContext& context, const Signal& input, const Signal& reference, std::string& failure) {
    auto instance = context.activeInstance();
    for (int cycle = 1; cycle <= kActivationCycles; ++cycle) {
        context.note("deactivate and activate, cycle " + std::to_string(cycle));
        instance->process(noise(instance->inputChannels(), framesAt(kOtherSeconds, kTestSampleRate), context.random()),
                          kOtherBlock);
        instance->deactivate();
        instance->activate();
        const Signal output = instance->process(input, kReferenceBlock);
        if (!sameOutput(context, reference, output, failure, "after deactivate and activate (cycle " + std::to_string(cycle) + ")")) {
            return false;
        }
    }
    return true;
}

bool reconnection(ValidationContext& context, const Signal& input, const Signal& reference, std::string& failure) {
    context.note("connecting ports to new buffers");
    auto instance = context.activeInstance();
    const size_t half = framesOf(input) / 2 / kReferenceBlock * kReferenceBlock;
    const Signal first = instance->process(slice(input, 0, half), kReferenceBlock);
    instance->connect(BufferAliasing::separate, true, true);
    const Signal second = instance->process(slice(input, half, framesOf(input)), kReferenceBlock);
    return sameOutput(context, reference, joined(first, second), failure, "ports connected to new buffers between runs");
}

bool withoutOptionalPorts(ValidationContext& context, const Signal& input, const Signal& reference,
                          std::string& failure) {
    context.note("running without the optional ports");
    auto instance = context.activeInstance();
    instance->connect(BufferAliasing::separate, false);
    const Signal output = instance->process(input, kReferenceBlock);
    if (const auto bad = firstNonFinite(output)) {
        failure = "optional ports unconnected: output " + describe(*bad);
        return false;
    }
    for (const auto& port : context.ports().all) {
        if (port.optional && port.kind == lv2host::PortKind::audio) return true; // its audio is missing
    }
    return sameOutput(context, reference, output, failure, "optional ports unconnected");
}

/// The shared objects of the process, in the order they were loaded.
std::vector<std::string> loadedObjects() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &paths);
    return paths;
}

std::string pluginLibrary(ValidationContext& context) {
    const LilvNode* library = lilv_plugin_get_library_uri(context.plugin());
    char* path = library != nullptr ? lilv_file_uri_parse(lilv_node_as_uri(library), nullptr) : nullptr;
    if (path == nullptr) return {};
    std::error_code error;
    const std::string canonical = std::filesystem::weakly_canonical(path, error).string();
    lilv_free(path);
    return canonical;
}

/// The libraries that come and go with the plug-in's: loaded while an instance lives, not before.
std::vector<std::string> pluginDependencies(ValidationContext& context) {
    const std::vector<std::string> before = loadedObjects();
    std::vector<std::string> during;
    {
        auto instance = context.activeInstance();
        during = loadedObjects();
    }
    const std::string own = pluginLibrary(context);
    std::vector<std::string> dependencies;
    std::error_code error;
    for (const std::string& path : during) {
        if (std::find(before.begin(), before.end(), path) != before.end()) continue;
        if (std::filesystem::weakly_canonical(path, error).string() != own) dependencies.push_back(path);
    }
    return dependencies;
}

void loadAndUnload(const std::vector<std::string>& libraries) {
    std::vector<void*> handles;
    for (const std::string& path : libraries) handles.push_back(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle) {
        if (*handle != nullptr) dlclose(*handle);
    }
}

/// What loading and unloading the dependencies alone leaves on the heap per load.
double dependencyGrowth(const std::vector<std::string>& dependencies, int loads) {
    if (dependencies.empty()) return 0.0;
    for (int i = 0; i < kWarmUpLoads; ++i) loadAndUnload(dependencies);
    const size_t before = heapInUse();
    for (int i = 0; i < loads; ++i) loadAndUnload(dependencies);
    return std::max(0.0, (double(heapInUse()) - double(before)) / loads);
}

void loadRunUnload(ValidationContext& context) {
    auto instance = context.activeInstance();
    instance->process(silence(instance->inputChannels(), kReferenceBlock), kReferenceBlock);
}

bool loadsWithoutGrowth(ValidationContext& context, std::string& failure) {
    context.note("loading and unloading the library");
    const std::vector<std::string> dependencies = pluginDependencies(context);
    for (int i = 0; i < kWarmUpLoads; ++i) loadRunUnload(context);
    const size_t before = heapInUse();
    int loads = 0;
    while (loads < kMostLoads && (loads < kLeastLoads || context.timeLeft())) {
        loadRunUnload(context);
        ++loads;
    }
    const double growth = (double(heapInUse()) - double(before)) / loads;
    if (growth <= kAllowedGrowthPerLoad) return true;
    context.note("loading and unloading the plug-in's dependencies alone");
    const double baseline = dependencyGrowth(dependencies, loads);
    if (growth <= baseline + kAllowedGrowthPerLoad) {
        context.remark("the heap grows by " + numberText(std::round(growth)) + " bytes per load, as it does by " +
                       numberText(std::round(baseline)) + " bytes for the plug-in's " +
                       std::to_string(dependencies.size()) + " dependencies loaded alone");
        return true;
    }
    failure = "the heap grows by " + numberText(std::round(growth)) + " bytes per load and unload of the library (" +
              std::to_string(loads) + " loads; its dependencies alone: " + numberText(std::round(baseline)) + " bytes)";
    return false;
}

} // namespace

TestOutcome testLifecycle(ValidationContext& context) {
    Findings findings;
    std::string failure;
    {
        const uint32_t latency = context.reportedLatency();
        const Signal input = noise(uint32_t(context.ports().audioInputs.size()),
                                   latency + framesAt(kRenderSeconds, kTestSampleRate), context.random());
        const Signal reference = renderFresh(context, input);
        if (!reactivation(context, input, reference, failure)) findings.add(failure);
        if (!reconnection(context, input, reference, failure)) findings.add(failure);
        if (!withoutOptionalPorts(context, input, reference, failure)) findings.add(failure);
    }
    // Every instance is gone here, so each load below is a real load of the library.
    if (!loadsWithoutGrowth(context, failure)) findings.add(failure);
    return findings.outcome("heap stable over loads and unloads of the library");
}

} // namespace mirel::validate
