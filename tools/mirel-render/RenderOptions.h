// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "CurveData.h"
#include "KernelConstants.h"
#include "OutputFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirel::tools {

/// One parameter value in the parameter tree's units, for the kernel's `setParameter`.
struct ParameterSetting {
    uint64_t address = 0;
    float value = 0.0f;
    friend bool operator==(const ParameterSetting&, const ParameterSetting&) = default;
};

/// Everything a mirel-render command line asks for, checked.
struct RenderOptions {
    std::filesystem::path inputPath;
    std::filesystem::path outputPath;
    OutputFormat outputFormat = OutputFormat::wavFloat;
    /// In the order first given; repeating an option replaces its value.
    std::vector<ParameterSetting> parameters;
    /// Empty: the kernel's default curve.
    std::vector<CurvePoint> curve;
    /// The tempo the host reports; none: the host has no musical context.
    std::optional<double> tempo;
    double tailSeconds = kTailTimeSeconds;
    bool align = false;
    uint32_t blockFrames = 512;
    bool showHelp = false;
};

/// The largest render call the kernel accepts, which bounds `--block`.
uint32_t maxBlockFrames();

/// The longest `--tail` accepted.
inline constexpr double kMaxTailSeconds = 3600.0;

/// Reads the arguments that follow the program name. With "--help" or "-h" anywhere, returns
/// only `showHelp`. Throws `ToolError` with a one-line message for anything it cannot accept.
RenderOptions parseRenderOptions(std::span<const std::string> arguments);

} // namespace mirel::tools
