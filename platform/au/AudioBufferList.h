// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

/// One buffer of audio: `mDataByteSize` bytes of 32-bit float samples for `mNumberChannels`
/// interleaved channels (always 1 here: one buffer per channel).
struct AudioBuffer {
    uint32_t mNumberChannels = 1;
    uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

/// A list of non-interleaved channel buffers. The capacity is fixed so that a list lives on
/// the stack or inside an object and never allocates on the render thread.
struct AudioBufferList {
    static constexpr uint32_t kMaxBuffers = 8;
    uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[kMaxBuffers]{};
};

using AUAudioFrameCount = uint32_t;
using AudioUnitRenderActionFlags = uint32_t;
