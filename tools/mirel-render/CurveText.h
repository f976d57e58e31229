// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/CurveData.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirel::tools {

/// Reads a delay curve written as "FREQ:DELAY" pairs separated by commas, frequency in hertz
/// (above 0, at most 1 MHz), delay in milliseconds (0 to the kernel's ceiling), for instance
/// "20:200,200:600,1000:400". The points keep the order given; 1 to `kMaxCurvePoints` pairs.
/// A single pair stands for the same delay at every frequency. Throws `ToolError` naming the
/// first fault.
std::vector<CurvePoint> parseCurve(std::string_view text);

/// The curve in the form `parseCurve` reads.
std::string formatCurve(std::span<const CurvePoint> points);

} // namespace mirel::tools
