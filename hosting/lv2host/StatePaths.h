// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The state extension's path features: state:makePath gives a plug-in files of its own in the
// host's folder for saved files; state:mapPath keeps paths as they are (an absolute path is a
// valid abstract path) and resolves relative ones against that folder; state:freePath frees
// the strings both hand out.

#include <lv2/state/state.h>

#include <string>

namespace mirel::lv2host {

class StatePaths {
public:
    /// `folder` holds the files plug-ins make; it must exist.
    explicit StatePaths(std::string folder);
    StatePaths(const StatePaths&) = delete;
    StatePaths& operator=(const StatePaths&) = delete;

    LV2_State_Make_Path* makePath() { return &mMakePath; }
    LV2_State_Map_Path* mapPath() { return &mMapPath; }
    LV2_State_Free_Path* freePath() { return &mFreePath; }

private:
    static char* make(LV2_State_Make_Path_Handle handle, const char* path);
    static char* abstractPath(LV2_State_Map_Path_Handle handle, const char* absolutePath);
    static char* absolutePath(LV2_State_Map_Path_Handle handle, const char* abstractPath);
    static void free(LV2_State_Free_Path_Handle handle, char* path);

    std::string mFolder;
    LV2_State_Make_Path mMakePath;
    LV2_State_Map_Path mMapPath;
    LV2_State_Free_Path mFreePath;
};

} // namespace mirel::lv2host
