// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// One frame of one channel per mode: analysis, the mode's processing, synthesis and
// overlap-add, on a mono kernel whose rings and delay lines hold noise. Mode 3 passes the
// spectrum through and shows the engine alone.
//
// Every frame first takes one hop of new noise into the input ring, as the sample exchange
// would (well under a microsecond): a frame that analysed the same samples again and again
// would find the maths library's branches trained and its data in cache, and look about half
// as expensive as it is in a real stream.
#include "BenchRegistry.h"
#include "KernelFeeding.h"
#include "support/KernelProbe.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <span>

namespace mirel::bench {

namespace {

constexpr size_t kNoiseLength = size_t(1) << 18;

/// Copies the next hop of `source` (whose length is a multiple of the hop) into the ring.
void takeHopOfNoise(ChannelState& channel, const std::vector<float>& source, size_t& readPos) {
    channel.rings.feedInput(std::span<const float>(source.data() + readPos, kHopSize));
    readPos = (readPos + kHopSize) % source.size();
}

void processFrame(benchmark::State& state) {
    auto kernel = std::make_unique<MirelExtensionDSPKernel>();
    prepareFedKernel(*kernel, 1, int(state.range(0)), float(state.range(1)));
    const std::vector<float> source = noise(kNoiseLength, 40);
    size_t readPos = 0;
    for (auto _ : state) {
        takeHopOfNoise(*test::KernelProbe::channel(*kernel, 0), source, readPos);
        test::KernelProbe::processFrame(*kernel, 0);
        benchmark::ClobberMemory();
    }
}

} // namespace

void registerFrameBenchmarks() {
    benchmark::RegisterBenchmark("ProcessFrame", processFrame)
        ->ArgNames({"mode", "sensitivity"})
        ->ArgsProduct({{0, 1, 2, 3}, {0}})
        ->Args({0, 50}) // the classifier's share, on top of delay mode
        ->Unit(benchmark::kMicrosecond);
}

} // namespace mirel::bench
