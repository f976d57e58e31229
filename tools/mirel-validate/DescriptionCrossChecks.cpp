// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/DescriptionCrossChecks.h"

#include "mirel-validate/SignalChecks.h"
#include "mirel-validate/TestOutcome.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <cmath>
#include <set>

namespace mirel::validate {

namespace {

using LibraryDescriptor = const LV2_Lib_Descriptor* (*)(const char*, const LV2_Feature* const*);
using PluginDescriptor = const LV2_Descriptor* (*)(uint32_t);

/// The plug-in URIs the library at `path` exports, or nothing when it does not load.
std::optional<std::set<std::string>> exportedUris(const std::string& path, const std::string& bundle,
                                                  std::string& failure) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        failure = "the binary does not load: " + std::string(reason != nullptr ? reason : path);
        return std::nullopt;
    }
    std::set<std::string> uris;
    const LV2_Feature* const noFeatures[] = {nullptr};
    if (const auto descriptor = reinterpret_cast<PluginDescriptor>(dlsym(library, "lv2_descriptor"))) {
        for (uint32_t i = 0; const LV2_Descriptor* plugin = descriptor(i); ++i) uris.insert(plugin->URI);
    } else if (const auto libraryDescriptor = reinterpret_cast<LibraryDescriptor>(dlsym(library, "lv2_lib_descriptor"))) {
        const LV2_Lib_Descriptor* lib = libraryDescriptor(bundle.c_str(), noFeatures);
        for (uint32_t i = 0; lib != nullptr; ++i) {
            const LV2_Descriptor* plugin = lib->get_plugin(lib->handle, i);
            if (plugin == nullptr) break;
            uris.insert(plugin->URI);
        }
        if (lib != nullptr && lib->cleanup != nullptr) lib->cleanup(lib->handle);
    } else {
        failure = "the binary exports neither lv2_descriptor nor lv2_lib_descriptor";
    }
    dlclose(library);
    return uris;
}

/// The plug-ins the installed Turtle gives the binary of the plug-in under test.
std::set<std::string> describedUris(ValidationContext& context) {
    const std::string library = lilv_node_as_uri(lilv_plugin_get_library_uri(context.plugin()));
    std::set<std::string> uris;
    const LilvPlugins* plugins = lilv_world_get_all_plugins(context.world());
    LILV_FOREACH (plugins, i, plugins) {
        const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
        const LilvNode* binary = lilv_plugin_get_library_uri(plugin);
        if (binary != nullptr && library == lilv_node_as_uri(binary)) uris.insert(lilv_node_as_uri(lilv_plugin_get_uri(plugin)));
    }
    return uris;
}

void checkExports(ValidationContext& context, Findings& findings) {
    const LilvNode* libraryUri = lilv_plugin_get_library_uri(context.plugin());
    char* path = libraryUri != nullptr ? lilv_file_uri_parse(lilv_node_as_uri(libraryUri), nullptr) : nullptr;
    if (path == nullptr) {
        findings.add("no binary");
        return;
    }
    const std::string libraryPath = path;
    lilv_free(path);
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_bundle_uri(context.plugin())), nullptr);
    const std::string bundlePath = bundle != nullptr ? bundle : "";
    lilv_free(bundle);
    std::string failure;
    const auto exported = exportedUris(libraryPath, bundlePath, failure);
    if (!failure.empty()) findings.add(failure);
    if (!exported) return;
    const std::string binary = libraryPath.substr(libraryPath.find_last_of('/') + 1);
    for (const std::string& uri : describedUris(context)) {
        if (!exported->contains(uri)) findings.add("the Turtle names " + uri + " in " + binary + ", which does not export it");
    }
    const std::set<std::string> described = describedUris(context);
    for (const std::string& uri : *exported) {
        if (!described.contains(uri)) findings.add(binary + " exports " + uri + ", which no Turtle describes");
    }
}

void checkPorts(ValidationContext& context, Findings& findings) {
    int bypassSwitches = 0;
    for (const lv2host::PortInfo& port : context.ports().all) {
        if (port.enabled) ++bypassSwitches;
        if (port.kind != lv2host::PortKind::control || !std::isfinite(port.defaultValue)) continue;
        // Ranges with both ends are checked with the other port checks.
        if (std::isfinite(port.minimum) == std::isfinite(port.maximum)) continue;
        if (port.limited(port.defaultValue) != port.defaultValue) {
            findings.add("port " + std::to_string(port.index) + " \"" + port.symbol + "\": default " +
                         numberText(port.defaultValue) + " outside its range");
        }
    }
    if (bypassSwitches > 1) {
        findings.add(std::to_string(bypassSwitches) + " ports are the bypass switch (lv2:enabled); one at most may be");
    }
}

} // namespace

std::string descriptionCrossProblems(ValidationContext& context) {
    Findings findings;
    checkExports(context, findings);
    checkPorts(context, findings);
    const TestOutcome outcome = findings.outcome({});
    return outcome.passed ? std::string() : outcome.detail;
}

} // namespace mirel::validate
