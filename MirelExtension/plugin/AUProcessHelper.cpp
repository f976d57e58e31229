// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Render thread only, one call at a time.
#include "plugin/AUProcessHelper.h"

#include <algorithm>
#include <cassert>

namespace mirel {

AUProcessHelper::AUProcessHelper(MirelExtensionDSPKernel& kernel, BufferedInputBus& inputBus)
    : mKernel(kernel), mInputBus(inputBus) {}

void AUProcessHelper::setChannelCount(uint32_t inputChannels, uint32_t outputChannels) {
    assert(inputChannels == outputChannels);
    mChannelCount = std::min({inputChannels, outputChannels, AudioBufferList::kMaxBuffers});
}

AUAudioUnitStatus AUProcessHelper::render(AudioUnitRenderActionFlags*, const AudioTimeStamp* timestamp,
                                          AUAudioFrameCount frameCount, int64_t,
                                          AudioBufferList* outputData,
                                          const AURenderEvent* realtimeEventListHead,
                                          const AURenderPullInputBlock& pullInputBlock) noexcept {
    // The second check keeps a call within the input storage even if the maximum was raised
    // after render resources were allocated.
    if (frameCount > mKernel.maxFramesToRender() || frameCount > mInputBus.frameCapacity) {
        return kAudioUnitErr_TooManyFramesToProcess;
    }
    if (!pullInputBlock) return kAudioUnitErr_NoConnection;

    mInputBus.prepareInputBufferList(frameCount);
    AudioUnitRenderActionFlags pullFlags = 0;
    AudioBufferList* inputData = &mInputBus.pullBufferList;
    const AUAudioUnitStatus status = pullInputBlock(&pullFlags, timestamp, frameCount, 0, inputData);
    if (status != noErr) return status;

    if (outputData->mNumberBuffers > 0 && outputData->mBuffers[0].mData == nullptr) {
        const uint32_t count = std::min(outputData->mNumberBuffers, inputData->mNumberBuffers);
        for (uint32_t i = 0; i < count; ++i) outputData->mBuffers[i].mData = inputData->mBuffers[i].mData;
    }
    renderWithEvents(*inputData, *outputData, *timestamp, frameCount, realtimeEventListHead);
    return noErr;
}

void AUProcessHelper::renderWithEvents(const AudioBufferList& input, AudioBufferList& output,
                                       const AudioTimeStamp& timestamp, AUAudioFrameCount frameCount,
                                       const AURenderEvent* events) noexcept {
    if (frameCount == 0) return;
    int64_t now = static_cast<int64_t>(timestamp.mSampleTime);
    uint32_t remaining = frameCount;
    if (mStartFromEvents.load(std::memory_order_relaxed) && mStartFromEvents.exchange(false, std::memory_order_acquire)) {
        events = startFromEventsDueAt(events, now);
    }

    while (remaining > 0) {
        if (events == nullptr) {
            processSegment(input, output, frameCount - remaining, remaining);
            return;
        }
        const int64_t untilEvent = events->head.eventSampleTime - now;
        const auto seg = static_cast<uint32_t>(std::clamp<int64_t>(untilEvent, 0, remaining));
        if (seg > 0) {
            processSegment(input, output, frameCount - remaining, seg);
            remaining -= seg;
            now += seg;
        }
        events = applyDueEvents(events, now);
    }
}

const AURenderEvent* AUProcessHelper::applyDueEvents(const AURenderEvent* event, int64_t now) noexcept {
    do {
        // Only parameter events act; ramps and MIDI are accepted and skipped.
        if (event->head.eventType == AURenderEventType::parameter) {
            const uint64_t address = event->parameter.parameterAddress;
            if (const std::optional<float> value = mLimits.limit(address, event->parameter.value)) {
                mKernel.setParameterOnRenderThread(static_cast<int64_t>(address), *value);
            }
        }
        event = event->head.next;
    } while (event != nullptr && event->head.eventSampleTime <= now);
    return event;
}

const AURenderEvent* AUProcessHelper::startFromEventsDueAt(const AURenderEvent* events, int64_t now) noexcept {
    if (events != nullptr && events->head.eventSampleTime <= now) events = applyDueEvents(events, now);
    mKernel.snapSmoothers();
    return events;
}

void AUProcessHelper::processSegment(const AudioBufferList& input, AudioBufferList& output,
                                     uint32_t offset, uint32_t frames) noexcept {
    const uint32_t channels = std::min({mChannelCount, input.mNumberBuffers, output.mNumberBuffers});
    for (uint32_t i = 0; i < channels; ++i) {
        mInputChannels[i] = static_cast<const float*>(input.mBuffers[i].mData) + offset;
        mOutputChannels[i] = static_cast<float*>(output.mBuffers[i].mData) + offset;
    }
    mKernel.process(std::span<const float* const>(mInputChannels.data(), channels),
                    std::span<float* const>(mOutputChannels.data(), channels), frames);
}

AURenderBlock makeRenderBlock(MirelExtensionDSPKernel& kernel, AUProcessHelper& helper,
                              AUHostMusicalContextBlock musicalContext) {
    return [&kernel, &helper, musicalContext = std::move(musicalContext)](
               AudioUnitRenderActionFlags* actionFlags, const AudioTimeStamp* timestamp,
               AUAudioFrameCount frameCount, int64_t outputBusNumber, AudioBufferList* outputData,
               const AURenderEvent* events, const AURenderPullInputBlock& pullInputBlock) {
        if (musicalContext) {
            double tempo = 120.0;
            if (musicalContext(&tempo, nullptr, nullptr, nullptr, nullptr, nullptr)) {
                kernel.setHostTempo(tempo);
            }
        }
        return helper.render(actionFlags, timestamp, frameCount, outputBusNumber, outputData, events,
                             pullInputBlock);
    };
}

} // namespace mirel
