// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "golden/GoldenSignal.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mirel::golden {

/// Reference renders are raw files of 32-bit IEEE floats, little-endian, two channels
/// interleaved frame by frame at 44.1 kHz: no header, so any audio editor imports them as raw
/// data and the size alone gives the length.

/// The reference file of the case called `name`, in the source tree's data folder.
std::filesystem::path referencePath(const std::string& name);

/// The stored render, or nothing if the file is missing, unreadable or not whole frames.
std::optional<Stereo> readReference(const std::filesystem::path& path);

/// Writes `render` (two channels of equal length); throws std::runtime_error on failure.
void writeReference(const std::filesystem::path& path, const Stereo& render);

} // namespace mirel::golden
