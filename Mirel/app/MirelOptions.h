// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "engine/AudioOutput.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirel::host {

struct MirelOptions {
    AudioOutputChoice output;
    bool listDevices = false;
    bool showHelp = false;
    bool logMIDI = false;
    std::optional<int> validationLevel; ///< the validator's seconds per test, when given
    std::optional<double> scale;        ///< device pixels per point, when given
};

struct OptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Throws OptionError with a one-line message for a bad command line.
MirelOptions parseMirelOptions(const std::vector<std::string>& arguments);

const char* mirelHelpText();

} // namespace mirel::host
