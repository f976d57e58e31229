// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// `process` throughput per mode: stereo noise at 44.1 kHz in calls of 512 frames, reported as
// seconds of audio rendered per second of CPU time (the real-time factor for one instance).
#include "BenchRegistry.h"
#include "KernelFeeding.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace mirel::bench {

namespace {

constexpr double kSecondsPerIteration = 0.5;

void processThroughput(benchmark::State& state) {
    auto kernel = std::make_unique<MirelExtensionDSPKernel>();
    prepareFedKernel(*kernel, 2, int(state.range(0)));
    const size_t frames = size_t(kSecondsPerIteration * kBenchSampleRate);
    const std::vector<std::vector<float>> input{noise(frames, 20), noise(frames, 21)};

    for (auto _ : state) feed(*kernel, input);
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(kSecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

void registerProcessBenchmarks() {
    benchmark::RegisterBenchmark("ProcessStereo", processThroughput)
        ->ArgName("mode")
        ->DenseRange(0, 3)
        ->Unit(benchmark::kMillisecond);
}

} // namespace mirel::bench
