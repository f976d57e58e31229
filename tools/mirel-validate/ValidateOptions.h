// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The command line of mirel-validate.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirel::validate {

/// A bad command line or a plug-in that is not there: one line, printed before exiting.
struct ValidateError : std::runtime_error {
    explicit ValidateError(const std::string& message) : std::runtime_error(message) {}
};

/// How many seconds each test may spend: `--level`.
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 10;
constexpr int kDefaultLevel = 5;

struct ValidateOptions {
    std::string pluginUri;                 // empty when the plug-in is given by its codes
    std::array<std::string, 3> componentCodes; // type, subtype, manufacturer
    int level = kDefaultLevel;
    uint32_t seed = 1;
    bool blockExact = false; // compare the output of every block split
    bool showHelp = false;
};

ValidateOptions parseValidateOptions(const std::vector<std::string>& arguments);
std::string validateHelpText();

} // namespace mirel::validate
