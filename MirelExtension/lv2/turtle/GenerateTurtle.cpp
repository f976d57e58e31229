// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-lv2-turtle BUNDLE_DIR BINARY_NAME EDITOR_BINARY_NAME
//
// Writes the bundle's generated Turtle files (manifest.ttl, mirel.ttl, presets.ttl) into
// BUNDLE_DIR, from the parameter description and the audio unit's factory presets. Run by the
// build; BINARY_NAME and EDITOR_BINARY_NAME are the file names of the plug-in library and of
// the editor's library inside the bundle.
#include "lv2/turtle/ManifestTurtle.h"
#include "plugin/ParameterDescription.h"
#include "lv2/turtle/PluginTurtle.h"
#include "lv2/turtle/PresetTurtle.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: mirel-lv2-turtle BUNDLE_DIR BINARY_NAME EDITOR_BINARY_NAME\n";
        return 2;
    }
    try {
        using namespace mirel::lv2::turtle;
        const std::filesystem::path bundle = argv[1];
        std::filesystem::create_directories(bundle);
        const std::vector<FactoryPreset> presets = factoryPresets();
        writeFile(bundle / "manifest.ttl", manifest(argv[2], argv[3], presets));
        writeFile(bundle / "mirel.ttl", pluginDescriptions(mirel::parameterSpecs()));
        writeFile(bundle / "presets.ttl", presetDescriptions(presets));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "mirel-lv2-turtle: " << error.what() << "\n";
        return 1;
    }
}
