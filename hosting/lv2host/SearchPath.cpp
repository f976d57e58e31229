// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2host/SearchPath.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace mirel::lv2host {

std::string absoluteSearchPath(const std::string& path) {
    std::istringstream folders(path);
    std::string folder;
    std::string result;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        if (!result.empty()) result += ':';
        result += std::filesystem::absolute(folder).lexically_normal().string();
    }
    return result;
}

void makeLV2PathAbsolute() {
    if (const char* path = std::getenv("LV2_PATH")) ::setenv("LV2_PATH", absoluteSearchPath(path).c_str(), 1);
}

} // namespace mirel::lv2host
