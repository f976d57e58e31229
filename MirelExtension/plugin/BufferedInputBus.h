// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUAudioUnitBus.h"
#include "au/AUStatus.h"
#include "au/AudioBufferList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mirel {

/// The effect's input bus and the storage each render call pulls the host's input into.
///
/// Storage is one block of `frameCapacity` float samples per channel, made when render resources
/// are allocated; `storageBufferList` describes it, and `pullBufferList` is a second list over
/// the same storage that is handed to the host's pull-input callback (which may repoint it), so
/// it is pointed back at the storage before every pull.
struct BufferedInputBus {
    /// The bus hosts see; null until `init`.
    std::shared_ptr<AUAudioUnitBus> platformBus;
    uint32_t frameCapacity = 0;
    std::vector<float> storage;
    AudioBufferList storageBufferList;
    AudioBufferList pullBufferList;

    /// Makes the platform bus with `format` and a maximum channel count.
    void init(const AVAudioFormat& format, uint32_t maximumChannelCount);
    /// Makes storage for `maxFrames` frames of `channelCount` channels (off the render thread).
    void allocateRenderResources(uint32_t channelCount, uint32_t maxFrames);
    void deallocateRenderResources();
    bool hasStorage() const noexcept { return !storage.empty(); }

    /// Points `pullBufferList` at the storage for a call of `frameCount` frames.
    void prepareInputBufferList(uint32_t frameCount) noexcept;
};

} // namespace mirel
