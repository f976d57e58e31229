// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// One 64-frame stereo render call through the render block (tempo read, input pull, render
// entry, kernel), with and without a hop boundary inside it. Both channels' frames fall on the
// same sample, so a call with a boundary carries two whole frames and one without carries
// none: the spread between the two is what a host sees as the effect's uneven load.
#include "AUProcessHelper.h"
#include "BenchRegistry.h"
#include "BufferedInputBus.h"
#include "KernelFeeding.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace mirel::bench {

namespace {

constexpr uint32_t kCallFrames = 64;
constexpr uint32_t kChannels = 2;
constexpr size_t kNoiseLength = size_t(1) << 16; // a whole number of calls

bool hostAt120Bpm(double* tempo, double*, int64_t*, double*, int64_t*, double*) {
    if (tempo != nullptr) *tempo = 120.0;
    return true;
}

/// The host's side of a stereo instance in delay mode, its delay lines filled with noise.
struct RenderSetup {
    MirelExtensionDSPKernel kernel;
    BufferedInputBus inputBus;
    AUProcessHelper helper{kernel, inputBus};
    AURenderBlock renderBlock;
    // Fresh noise for every call, so that each frame analyses a new stretch of input.
    std::array<std::vector<float>, kChannels> source{noise(kNoiseLength, 30), noise(kNoiseLength, 31)};
    size_t readPos = 0;
    std::array<std::vector<float>, kChannels> output{std::vector<float>(kCallFrames),
                                                     std::vector<float>(kCallFrames)};
    AURenderPullInputBlock pullInput;

    RenderSetup() {
        inputBus.allocateRenderResources(kChannels, kernel.mMaxFramesToRender);
        helper.setChannelCount(kChannels, kChannels);
        prepareFedKernel(kernel, kChannels, 0);
        renderBlock = makeRenderBlock(kernel, helper, hostAt120Bpm);
        pullInput = [this](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount frames,
                           int64_t, AudioBufferList* inputData) {
            for (uint32_t c = 0; c < inputData->mNumberBuffers; ++c) {
                auto* destination = static_cast<float*>(inputData->mBuffers[c].mData);
                std::copy_n(source[c].data() + readPos, frames, destination);
            }
            readPos = (readPos + frames) % kNoiseLength;
            return AUAudioUnitStatus(noErr);
        };
    }

    AUAudioUnitStatus renderCall(const AudioTimeStamp& timestamp) {
        AudioBufferList outputList;
        outputList.mNumberBuffers = kChannels;
        for (uint32_t c = 0; c < kChannels; ++c) {
            outputList.mBuffers[c] = {1, kCallFrames * uint32_t(sizeof(float)), output[c].data()};
        }
        AudioUnitRenderActionFlags flags = 0;
        return renderBlock(&flags, &timestamp, kCallFrames, 0, &outputList, nullptr, pullInput);
    }
};

void renderCall(benchmark::State& state) {
    const bool withHopBoundary = state.range(0) != 0;
    auto setup = std::make_unique<RenderSetup>();
    // Each call starts at a chosen point of the hop: 480 samples into it puts the boundary at
    // the call's 32nd frame; 0 leaves the whole call inside one hop.
    const int32_t hopPosition = withHopBoundary ? kHopSize - int32_t(kCallFrames) / 2 : 0;
    AudioTimeStamp timestamp;
    for (auto _ : state) {
        for (uint32_t c = 0; c < kChannels; ++c) setup->kernel.mChannels[c]->rings.setSamplesSinceFrame(hopPosition);
        if (setup->renderCall(timestamp) != noErr) state.SkipWithError("render call failed");
        timestamp.mSampleTime += kCallFrames;
        benchmark::ClobberMemory();
    }
}

} // namespace

void registerRenderCallBenchmarks() {
    benchmark::RegisterBenchmark("RenderCall64", renderCall)
        ->ArgName("hopBoundary")
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace mirel::bench
