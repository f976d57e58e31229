// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace mirel::tools {

/// How many of `samples` are no audio: not finite, or beyond the largest magnitude the effect's
/// wet path takes.
int64_t countHostileSamples(std::span<const float> samples) noexcept;

/// The one-line warning for an input file at `path` holding `count` such samples; nothing when
/// it holds none.
std::optional<std::string> hostileSampleWarning(int64_t count, const std::filesystem::path& path);

} // namespace mirel::tools
