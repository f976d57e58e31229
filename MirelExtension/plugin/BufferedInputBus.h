// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "AUStatus.h"
#include "AudioBufferList.h"

#include <cstdint>
#include <vector>

namespace mirel {

/// The effect's input bus and the storage each render call pulls the host's input into.
///
/// Storage is one block of `frameCapacity` float samples per channel, made when render resources
/// are allocated; `storageBufferList` describes it, and `pullBufferList` is a second list over
/// the same storage that is handed to the host's pull-input callback (which may repoint it), so
/// it is pointed back at the storage before every pull.
struct BufferedInputBus {
    uint32_t channelCount = 2;
    double sampleRate = 44100.0;
    uint32_t frameCapacity = 0;
    std::vector<float> storage;
    AudioBufferList storageBufferList;
    AudioBufferList pullBufferList;

    /// Makes storage for `maxFrames` frames of the current format (off the render thread).
    void allocateRenderResources(uint32_t maxFrames);
    void deallocateRenderResources();
    bool hasStorage() const noexcept { return !storage.empty(); }

    /// Points `pullBufferList` at the storage for a call of `frameCount` frames.
    void prepareInputBufferList(uint32_t frameCount) noexcept;
};

} // namespace mirel
