// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/CurveData.h"
#include "kernel/KernelConstants.h"
#include "audiofile/OutputFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mirel::tools {

/// One parameter value in the parameter tree's units, by the parameter's identifier.
struct ParameterSetting {
    std::string identifier;
    float value = 0.0f;
    friend bool operator==(const ParameterSetting&, const ParameterSetting&) = default;
};

/// Everything a mirel-render command line asks for, checked. The effect's settings take effect
/// in this order, whatever the order on the command line: the state file, the factory preset,
/// the parameters, the curve.
struct RenderOptions {
    std::filesystem::path inputPath;
    std::filesystem::path outputPath;
    OutputFormat outputFormat = OutputFormat::wavFloat;
    /// A full state to restore first (read when the command runs).
    std::optional<std::filesystem::path> statePath;
    /// A factory preset number, 0 to 3; it sets only the curve.
    std::optional<int64_t> preset;
    /// In the order first given; repeating an option replaces its value.
    std::vector<ParameterSetting> parameters;
    /// Empty: the curve of the state or preset, else the effect's default curve.
    std::vector<CurvePoint> curve;
    /// Where to write the full state once every setting is applied.
    std::optional<std::filesystem::path> saveStatePath;
    /// The tempo the host reports; none: the host has no musical context.
    std::optional<double> tempo;
    double tailSeconds = kTailTimeSeconds;
    bool align = false;
    uint32_t blockFrames = 512;
    bool showHelp = false;
};

/// The factory presets as `--preset` takes them: "0 Init, 1 Shimmer Wash, ...".
std::string factoryPresetList();

/// The largest render call the kernel accepts, which bounds `--block`.
uint32_t maxBlockFrames();

/// The longest `--tail` accepted.
inline constexpr double kMaxTailSeconds = 3600.0;

/// Reads the arguments that follow the program name. With "--help" or "-h" anywhere, returns
/// only `showHelp`. Throws `ToolError` with a one-line message for anything it cannot accept.
RenderOptions parseRenderOptions(std::span<const std::string> arguments);

} // namespace mirel::tools
