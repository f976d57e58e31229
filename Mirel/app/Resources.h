// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The application's resources and helper programs, found relative to its executable both in
// the build tree and installed (bin/Mirel beside bin/mirel-bridge, share/mirel/Synth.aif).

#include <filesystem>
#include <string>

namespace mirel::host {

class Resources {
public:
    /// Resources of the program at `executable`.
    explicit Resources(std::filesystem::path executable);
    /// Resources of the running program (/proc/self/exe).
    static Resources ofRunningProgram();

    /// The resource `name` + "." + `extension`, or an empty path when it is missing.
    std::filesystem::path resource(const std::string& name, const std::string& extension) const;
    /// The helper program `name`, or an empty path when it is missing.
    std::filesystem::path program(const std::string& name) const;

private:
    std::filesystem::path mFolder; // the executable's folder
};

} // namespace mirel::host
