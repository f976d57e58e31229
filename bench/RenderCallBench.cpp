// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// One 64-frame stereo render call through the render block (tempo read, input pull, render
// entry, kernel), with and without a hop boundary inside it. Both channels' frames fall on the
// same sample, so a call with a boundary carries two whole frames and one without carries
// none: the spread between the two is what a host sees as the effect's uneven load.
#include "BenchRegistry.h"
#include "KernelFeeding.h"
#include "support/KernelProbe.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "render/RenderDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <stdexcept>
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
    std::shared_ptr<MirelExtensionAudioUnit> unit = makeMirelExtensionAudioUnit();
    // Fresh noise for every call, so that each frame analyses a new stretch of input.
    std::array<std::vector<float>, kChannels> source{noise(kNoiseLength, 30), noise(kNoiseLength, 31)};
    size_t readPos = 0;
    RenderDriver driver{kChannels, kCallFrames, [this](int64_t, std::span<float* const> channels, uint32_t frames) {
                            for (size_t c = 0; c < channels.size(); ++c) {
                                std::copy_n(source[c].data() + readPos, frames, channels[c]);
                            }
                            readPos = (readPos + frames) % kNoiseLength;
                        }};

    RenderSetup() {
        const AVAudioFormat format{kBenchSampleRate, kChannels};
        unit->inputBusses()[0].setFormat(format);
        unit->outputBusses()[0].setFormat(format);
        unit->setMusicalContextBlock(hostAt120Bpm);
        if (unit->allocateRenderResources() != noErr) throw std::runtime_error("allocating render resources failed");
        prepareFedKernel(unit->kernel, kChannels, 0);
    }

    AUAudioUnitStatus renderCall() { return driver.render(unit->renderBlock(), kCallFrames); }
};

void renderCall(benchmark::State& state) {
    const bool withHopBoundary = state.range(0) != 0;
    auto setup = std::make_unique<RenderSetup>();
    // Each call starts at a chosen point of the hop: 480 samples into it puts the boundary at
    // the call's 32nd frame; 0 leaves the whole call inside one hop.
    const int32_t hopPosition = withHopBoundary ? kHopSize - int32_t(kCallFrames) / 2 : 0;
    for (auto _ : state) {
        test::KernelProbe::setSamplesSinceFrame(setup->unit->kernel, hopPosition);
        if (setup->renderCall() != noErr) state.SkipWithError("render call failed");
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
