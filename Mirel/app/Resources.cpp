// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "app/Resources.h"

#include <array>
#include <system_error>

namespace mirel::host {

namespace {

std::filesystem::path firstExisting(const std::filesystem::path& folder, std::initializer_list<std::filesystem::path> candidates) {
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        const std::filesystem::path path = (folder / candidate).lexically_normal();
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

} // namespace

Resources::Resources(std::filesystem::path executable) : mFolder(executable.parent_path()) {}

Resources Resources::ofRunningProgram() {
    std::error_code error;
    return Resources(std::filesystem::read_symlink("/proc/self/exe", error));
}

std::filesystem::path Resources::resource(const std::string& name, const std::string& extension) const {
    const std::string file = name + "." + extension;
    // The build tree keeps them in Resources/ beside the program; an installation in share/mirel.
    return firstExisting(mFolder, {std::filesystem::path("Resources") / file, std::filesystem::path("../share/mirel") / file});
}

std::filesystem::path Resources::program(const std::string& name) const {
    // Installed, helpers sit beside the program; in the build tree the tools have folders of
    // their own.
    return firstExisting(mFolder, {name, std::filesystem::path("../tools") / name / name});
}

} // namespace mirel::host
