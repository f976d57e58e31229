// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "audiofile/AudioData.h"

#include <filesystem>

namespace mirel::tools {

/// Reads a whole sound file (WAV, AIFF, FLAC or anything else libsndfile reads) as float
/// samples; integer formats come back scaled to -1..1. Throws `ToolError` when the file is
/// missing or unreadable, or has more than `maxChannels` channels.
AudioData readAudioFile(const std::filesystem::path& path, uint32_t maxChannels);

} // namespace mirel::tools
