// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The curve's JSON text (the same form as in the plug-in state, CurveJson.h) written and read
// without allocating, so that the plug-in's `run` can exchange it with the editor:
//
//     [{"freq":20,"delay":200},{"freq":200,"delay":600}]
//
// Numbers are written in their shortest round-trip form, so they read back as the same floats.

#include "CurveData.h"

#include <span>

#include <cstddef>
#include <optional>
#include <string_view>

namespace mirel::lv2 {

/// Writes the curve's text into `out` (no terminating zero); the length, or nothing when it does
/// not fit into `capacity` bytes.
std::optional<size_t> writeCurveText(std::span<const CurvePoint> points, char* out, size_t capacity) noexcept;

/// Reads an array of objects with numeric "freq" and "delay" members (other members, spaces and
/// any order are accepted) into `out`, keeping the first 32 points; nothing when the text is
/// not such an array or a member is missing.
std::optional<CurveData> readCurveText(std::string_view text) noexcept;

} // namespace mirel::lv2
