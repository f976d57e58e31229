// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/BufferedInputBus.h"

#include <algorithm>

namespace mirel {

void BufferedInputBus::init(const AVAudioFormat& format, uint32_t maximumChannelCount) {
    platformBus = std::make_shared<AUAudioUnitBus>(format, maximumChannelCount);
}

void BufferedInputBus::allocateRenderResources(uint32_t channelCount, uint32_t maxFrames) {
    const uint32_t channels = std::min(channelCount, AudioBufferList::kMaxBuffers);
    frameCapacity = maxFrames;
    storage.assign(size_t(maxFrames) * channels, 0.0f);
    storageBufferList = {};
    storageBufferList.mNumberBuffers = channels;
    for (uint32_t c = 0; c < channels; ++c) {
        AudioBuffer& buffer = storageBufferList.mBuffers[c];
        buffer.mNumberChannels = 1;
        buffer.mDataByteSize = maxFrames * sizeof(float);
        buffer.mData = storage.data() + size_t(c) * maxFrames;
    }
    pullBufferList = storageBufferList;
}

void BufferedInputBus::deallocateRenderResources() {
    storage = {};
    storageBufferList = {};
    pullBufferList = {};
    frameCapacity = 0;
}

void BufferedInputBus::prepareInputBufferList(uint32_t frameCount) noexcept {
    const uint32_t bytes = std::min(frameCount, frameCapacity) * sizeof(float);
    pullBufferList.mNumberBuffers = storageBufferList.mNumberBuffers;
    for (uint32_t i = 0; i < storageBufferList.mNumberBuffers; ++i) {
        pullBufferList.mBuffers[i].mNumberChannels = storageBufferList.mBuffers[i].mNumberChannels;
        pullBufferList.mBuffers[i].mData = storageBufferList.mBuffers[i].mData;
        pullBufferList.mBuffers[i].mDataByteSize = bytes;
    }
}

} // namespace mirel
