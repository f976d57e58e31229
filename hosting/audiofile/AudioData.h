// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <vector>

namespace mirel::tools {

/// A whole sound in memory: one vector of samples per channel, all of the same length.
struct AudioData {
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels;

    uint32_t channelCount() const noexcept { return static_cast<uint32_t>(channels.size()); }
    int64_t frameCount() const noexcept {
        return channels.empty() ? 0 : static_cast<int64_t>(channels.front().size());
    }
};

} // namespace mirel::tools
