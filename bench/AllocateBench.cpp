// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// `allocate` of a new stereo kernel. The first instance in a process also makes the shared
// FFT plans, so it is measured once, before any other benchmark touches the FFT; later
// instances only obtain and clear their memory. The memory a stereo instance holds is reported
// as the counter kernel_bytes.
#include "BenchRegistry.h"
#include "BenchSignals.h"
#include "kernel/MirelExtensionDSPKernel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace mirel::bench {

namespace {

void allocateFirstInstance(benchmark::State& state) {
    for (auto _ : state) {
        auto kernel = std::make_unique<MirelExtensionDSPKernel>();
        kernel->allocate(2, kBenchSampleRate);
        benchmark::DoNotOptimize(kernel.get());
    }
}

void allocateRepeatedInstance(benchmark::State& state) {
    auto warmUp = std::make_unique<MirelExtensionDSPKernel>();
    warmUp->allocate(2, kBenchSampleRate); // the shared plans exist from here on
    state.counters["kernel_bytes"] = double(warmUp->memoryBytes());
    for (auto _ : state) {
        auto kernel = std::make_unique<MirelExtensionDSPKernel>();
        kernel->allocate(2, kBenchSampleRate);
        benchmark::DoNotOptimize(kernel.get());
        state.PauseTiming();
        kernel.reset();
        state.ResumeTiming();
    }
}

} // namespace

void registerAllocateBenchmarks() {
    // One iteration and one repetition whatever the command line asks: there is only one first.
    benchmark::RegisterBenchmark("Allocate/firstInstance", allocateFirstInstance)
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Allocate/repeatedInstance", allocateRepeatedInstance)
        ->Unit(benchmark::kMillisecond);
}

} // namespace mirel::bench
