// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/CurveData.h"
#include "kernel/MirelExtensionDSPKernel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirel::golden {

struct ParameterSetting {
    ParameterAddress address;
    float value; ///< in parameter-tree units
};

/// A parameter change that arrives as a render event at `sampleTime` of the render.
struct ParameterChange {
    int64_t sampleTime;
    ParameterAddress address;
    float value;
};

/// Everything that decides one golden render besides the input.
struct GoldenCase {
    std::string name;                      ///< also the stem of the reference file
    std::vector<ParameterSetting> settings; ///< applied before render resources are allocated
    std::vector<CurvePoint> curve;          ///< published before allocation; empty keeps the default
    std::vector<ParameterChange> changes;   ///< render events, in time order
    std::optional<double> hostTempo;        ///< reported by the host's musical context, if any
    double tailSeconds = 0.0;               ///< silence rendered after the input
};

/// One case per mode, each with settings that exercise that mode's features.
std::vector<GoldenCase> goldenCases();

/// The case called `name`; throws std::out_of_range for an unknown name.
GoldenCase goldenCase(const std::string& name);

/// `golden` with `address` set to `value` before allocation (replacing an earlier setting).
GoldenCase withSetting(GoldenCase golden, ParameterAddress address, float value);

} // namespace mirel::golden
