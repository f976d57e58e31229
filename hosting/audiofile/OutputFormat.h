// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <filesystem>
#include <optional>

namespace mirel::tools {

/// The file formats the tools write. WAV and AIFF hold 32-bit float samples; FLAC holds only
/// integers, so it is written as 24-bit PCM and samples beyond full scale are clipped.
enum class OutputFormat { wavFloat, aiffFloat, flac24 };

/// The format named by the path's extension (.wav, .aif, .aiff, .flac, in any letter case).
std::optional<OutputFormat> outputFormatForPath(const std::filesystem::path& path);

/// libsndfile's format code (major format and sample encoding) for `format`.
int sndfileFormatCode(OutputFormat format);

} // namespace mirel::tools
