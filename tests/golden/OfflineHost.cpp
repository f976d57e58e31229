// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "OfflineHost.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace mirel::golden {

namespace {

constexpr uint32_t kChannels = 2;

AUHostMusicalContextBlock musicalContextFor(const std::optional<double>& tempo) {
    if (!tempo) return {};
    return [bpm = *tempo](double* currentTempo, double*, int64_t*, double*, int64_t*, double*) {
        if (currentTempo != nullptr) *currentTempo = bpm;
        return true;
    };
}

AudioBufferList bufferListAt(Stereo& signal, size_t start, uint32_t frames) {
    AudioBufferList list;
    list.mNumberBuffers = kChannels;
    for (uint32_t c = 0; c < kChannels; ++c) {
        list.mBuffers[c].mNumberChannels = 1;
        list.mBuffers[c].mDataByteSize = frames * sizeof(float);
        list.mBuffers[c].mData = signal[c].data() + start;
    }
    return list;
}

} // namespace

OfflineHost::OfflineHost(const GoldenCase& golden, VectorPath path) : mChanges(golden.changes) {
    mKernel.useVectorPath(path);
    for (const ParameterSetting& setting : golden.settings) {
        mKernel.setParameter(int64_t(setting.address), setting.value);
    }
    if (!golden.curve.empty()) mKernel.publishCurve(golden.curve);

    mInputBus.allocateRenderResources(kChannels, mKernel.mMaxFramesToRender);
    mHelper.setChannelCount(kChannels, kChannels);
    mKernel.allocate(kChannels, kGoldenSampleRate);
    mRenderBlock = makeRenderBlock(mKernel, mHelper, musicalContextFor(golden.hostTempo));
    mEvents.reserve(mChanges.size());
}

void OfflineHost::renderCall(const Stereo& input, Stereo& output, size_t start, uint32_t frames) {
    const AURenderPullInputBlock pullInput = [&](AudioUnitRenderActionFlags*, const AudioTimeStamp*,
                                                 AUAudioFrameCount count, int64_t,
                                                 AudioBufferList* inputData) {
        for (uint32_t c = 0; c < inputData->mNumberBuffers; ++c) {
            std::copy_n(input[c].data() + start, count, static_cast<float*>(inputData->mBuffers[c].mData));
        }
        return AUAudioUnitStatus(noErr);
    };
    AudioTimeStamp timestamp;
    timestamp.mSampleTime = double(start);
    AudioUnitRenderActionFlags flags = 0;
    AudioBufferList outputList = bufferListAt(output, start, frames);

    const AUAudioUnitStatus status = mRenderBlock(&flags, &timestamp, frames, 0, &outputList,
                                                  eventsWithin(start, frames), pullInput);
    if (status != noErr) {
        throw std::runtime_error("render block failed with status " + std::to_string(status));
    }
}

const AURenderEvent* OfflineHost::eventsWithin(size_t start, uint32_t frames) {
    mEvents.clear();
    for (const ParameterChange& change : mChanges) {
        if (change.sampleTime < int64_t(start) || change.sampleTime >= int64_t(start + frames)) continue;
        AUParameterEvent parameter;
        parameter.eventSampleTime = change.sampleTime;
        parameter.eventType = AURenderEventType::parameter;
        parameter.parameterAddress = uint64_t(change.address);
        parameter.value = change.value;
        mEvents.push_back(AURenderEvent{.parameter = parameter});
    }
    for (size_t i = 0; i + 1 < mEvents.size(); ++i) mEvents[i].head.next = &mEvents[i + 1];
    return mEvents.empty() ? nullptr : mEvents.data();
}

Stereo renderGolden(const GoldenCase& golden, const Stereo& input, uint32_t blockSize, VectorPath path) {
    const Stereo padded = withSilenceAppended(input, golden.tailSeconds);
    Stereo output{std::vector<float>(padded[0].size()), std::vector<float>(padded[1].size())};
    auto host = std::make_unique<OfflineHost>(golden, path);
    for (size_t start = 0; start < padded[0].size(); start += blockSize) {
        const auto frames = uint32_t(std::min<size_t>(blockSize, padded[0].size() - start));
        host->renderCall(padded, output, start, frames);
    }
    return output;
}

} // namespace mirel::golden
