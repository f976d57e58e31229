// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstddef>
#include <span>

namespace mirel::tools {

/// Spreads `frameCount` frames of `stride` interleaved samples each over `channels` (one
/// pointer per channel, each with room for `frameCount` samples): channel c takes each frame's
/// sample c. `channels` holds at most `stride` pointers.
inline void deinterleave(const float* interleaved, size_t stride, std::span<float* const> channels,
                         size_t frameCount) noexcept {
    for (size_t c = 0; c < channels.size(); ++c) {
        float* destination = channels[c];
        const float* source = interleaved + c;
        for (size_t i = 0; i < frameCount; ++i) destination[i] = source[i * stride];
    }
}

} // namespace mirel::tools
