// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Between a sound file's interleaved frames and the effect's buffers, one per channel. Stereo,
// the common case, goes four frames at a time through the compiler's generic vectors (the width
// of the baseline instruction set's registers); the values are only moved, so every path gives
// the same bits.

#include <cstddef>
#include <cstring>
#include <span>

namespace mirel::tools {

namespace interleaving {
using Floats4 = float __attribute__((vector_size(16)));
constexpr size_t kLanes = 4;
constexpr size_t kStereo = 2;

inline Floats4 load(const float* p) noexcept {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float* p, Floats4 v) noexcept { std::memcpy(p, &v, sizeof v); }
} // namespace interleaving

/// Spreads `frameCount` frames of `stride` interleaved samples each over `channels` (one
/// pointer per channel, each with room for `frameCount` samples): channel c takes each frame's
/// sample c. `channels` holds at most `stride` pointers.
inline void deinterleave(const float* interleaved, size_t stride, std::span<float* const> channels,
                         size_t frameCount) noexcept {
    using namespace interleaving;
    size_t done = 0;
    if (stride == kStereo && channels.size() == kStereo) {
        for (; done + kLanes <= frameCount; done += kLanes) {
            const Floats4 first = load(interleaved + done * kStereo);
            const Floats4 second = load(interleaved + done * kStereo + kLanes);
            store(channels[0] + done, __builtin_shufflevector(first, second, 0, 2, 4, 6));
            store(channels[1] + done, __builtin_shufflevector(first, second, 1, 3, 5, 7));
        }
    }
    for (size_t c = 0; c < channels.size(); ++c) {
        float* destination = channels[c];
        const float* source = interleaved + c;
        for (size_t i = done; i < frameCount; ++i) destination[i] = source[i * stride];
    }
}

/// Gathers `frameCount` frames from `channels` (one pointer per channel), from sample `first`
/// on, into `interleaved`, `channels.size()` samples per frame.
inline void interleave(std::span<const float* const> channels, size_t first, size_t frameCount,
                       float* interleaved) noexcept {
    using namespace interleaving;
    const size_t stride = channels.size();
    size_t done = 0;
    if (stride == kStereo) {
        for (; done + kLanes <= frameCount; done += kLanes) {
            const Floats4 left = load(channels[0] + first + done);
            const Floats4 right = load(channels[1] + first + done);
            store(interleaved + done * kStereo, __builtin_shufflevector(left, right, 0, 4, 1, 5));
            store(interleaved + done * kStereo + kLanes,
                  __builtin_shufflevector(left, right, 2, 6, 3, 7));
        }
    }
    for (size_t c = 0; c < stride; ++c) {
        const float* source = channels[c] + first;
        for (size_t i = done; i < frameCount; ++i) interleaved[i * stride + c] = source[i];
    }
}

} // namespace mirel::tools
