// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <string>

namespace mirel::lv2host {

/// The LV2 search path `path` (folders separated by ':') with every relative folder made
/// absolute: lilv takes each folder for a file URI and crashes on a relative one.
std::string absoluteSearchPath(const std::string& path);

/// Rewrites the environment's LV2_PATH, if set, with `absoluteSearchPath`; call before lilv
/// reads it.
void makeLV2PathAbsolute();

} // namespace mirel::lv2host
