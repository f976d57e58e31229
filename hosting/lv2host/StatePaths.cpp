// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2host/StatePaths.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace mirel::lv2host {

namespace {

namespace fs = std::filesystem;

char* copied(const std::string& text) { return strdup(text.c_str()); }

} // namespace

StatePaths::StatePaths(std::string folder)
    : mFolder(std::move(folder)), mMakePath{this, make}, mMapPath{this, abstractPath, absolutePath},
      mFreePath{this, free} {}

char* StatePaths::make(LV2_State_Make_Path_Handle handle, const char* path) {
    const fs::path full = fs::path(static_cast<StatePaths*>(handle)->mFolder) / fs::path(path).relative_path();
    std::error_code error;
    fs::create_directories(full.parent_path(), error);
    return copied(full.string());
}

char* StatePaths::abstractPath(LV2_State_Map_Path_Handle, const char* absolutePath) { return copied(absolutePath); }

char* StatePaths::absolutePath(LV2_State_Map_Path_Handle handle, const char* abstractPath) {
    const fs::path path(abstractPath);
    return copied(path.is_absolute() ? path.string() : (fs::path(static_cast<StatePaths*>(handle)->mFolder) / path).string());
}

void StatePaths::free(LV2_State_Free_Path_Handle, char* path) { std::free(path); }

} // namespace mirel::lv2host
