// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "AudioData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace mirel::tools {

/// How many samples of `audio` are no audio: not finite, or beyond the largest magnitude the
/// effect's wet path takes.
int64_t countHostileSamples(const AudioData& audio);

/// The one-line warning for an input holding such samples; nothing when it holds none.
std::optional<std::string> hostileSampleWarning(const AudioData& audio, const std::filesystem::path& path);

} // namespace mirel::tools
