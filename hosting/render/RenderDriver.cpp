// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "render/RenderDriver.h"

#include <algorithm>
#include <utility>

namespace mirel {

RenderDriver::RenderDriver(uint32_t channelCount, uint32_t maxFramesPerCall, RenderInput input)
    : mChannelCount(std::min(channelCount, AudioBufferList::kMaxBuffers)),
      mMaxFramesPerCall(maxFramesPerCall),
      mInput(std::move(input)),
      mOutputStorage(mChannelCount, std::vector<float>(maxFramesPerCall)) {
    for (uint32_t c = 0; c < mChannelCount; ++c) {
        mOwnOutputWritable[c] = mOutputStorage[c].data();
        mOwnOutput[c] = mOutputStorage[c].data();
    }
    mPullInput = [this](AudioUnitRenderActionFlags*, const AudioTimeStamp* timestamp, AUAudioFrameCount frameCount,
                        int64_t, AudioBufferList* inputData) {
        const uint32_t channels = std::min(inputData->mNumberBuffers, mChannelCount);
        for (uint32_t c = 0; c < channels; ++c) mInputChannels[c] = static_cast<float*>(inputData->mBuffers[c].mData);
        mInput(int64_t(timestamp->mSampleTime), std::span<float* const>(mInputChannels.data(), channels), frameCount);
        return AUAudioUnitStatus(noErr);
    };
}

AUAudioUnitStatus RenderDriver::render(const AURenderBlock& block, uint32_t frameCount,
                                       const AURenderEvent* events) noexcept {
    if (frameCount > mMaxFramesPerCall) return kAudioUnitErr_TooManyFramesToProcess;
    return renderInto(block, std::span<float* const>(mOwnOutputWritable.data(), mChannelCount), frameCount, events);
}

AUAudioUnitStatus RenderDriver::renderInto(const AURenderBlock& block, std::span<float* const> output,
                                           uint32_t frameCount, const AURenderEvent* events) noexcept {
    AudioBufferList outputList;
    outputList.mNumberBuffers = uint32_t(std::min<size_t>(output.size(), AudioBufferList::kMaxBuffers));
    for (uint32_t c = 0; c < outputList.mNumberBuffers; ++c) {
        outputList.mBuffers[c].mNumberChannels = 1;
        outputList.mBuffers[c].mDataByteSize = frameCount * uint32_t(sizeof(float));
        outputList.mBuffers[c].mData = output[c];
    }
    AudioTimeStamp timestamp;
    timestamp.mSampleTime = double(mSampleTime);
    AudioUnitRenderActionFlags flags = 0;
    const AUAudioUnitStatus status = block(&flags, &timestamp, frameCount, 0, &outputList, events, mPullInput);
    // A host's timeline moves on whether or not the effect rendered.
    mSampleTime += frameCount;
    return status;
}

} // namespace mirel
