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

/// Render calls of silence after loud noise through 95 % feedback, once the tail has decayed
/// for `state.range(0)` seconds: with subnormal arithmetic the late tail would cost far more
/// than the steady state (compare with ProcessStereo/mode:0).
void decayingTail(benchmark::State& state) {
    constexpr float kStrongFeedbackPercent = 95.0f;
    auto kernel = std::make_unique<MirelExtensionDSPKernel>();
    kernel->setParameter(int64_t(ParameterAddress::feedback), kStrongFeedbackPercent);
    prepareFedKernel(*kernel, 2, int(SpectralMode::delay));
    const size_t frames = size_t(kSecondsPerIteration * kBenchSampleRate);
    const std::vector<std::vector<float>> silence(2, std::vector<float>(frames, 0.0f));
    const auto decayFeeds = int64_t(double(state.range(0)) / kSecondsPerIteration);
    for (int64_t i = 0; i < decayFeeds; ++i) feed(*kernel, silence);

    for (auto _ : state) feed(*kernel, silence);
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(kSecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

void registerProcessBenchmarks() {
    benchmark::RegisterBenchmark("ProcessDecayingTail", decayingTail)
        ->ArgName("after_s")
        ->Arg(0)
        ->Arg(300)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProcessStereo", processThroughput)
        ->ArgName("mode")
        ->DenseRange(0, 3)
        ->Unit(benchmark::kMillisecond);
}

} // namespace mirel::bench
