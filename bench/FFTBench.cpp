// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The bare forward and inverse real FFT of 2048 points, as every frame of every channel runs
// them: the yardstick for the frame and render figures.
#include "BenchRegistry.h"
#include "BenchSignals.h"
#include "kernel/KernelConstants.h"
#include "kernel/RealFFT.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace mirel::bench {

namespace {

void fftForwardInversePair(benchmark::State& state) {
    const RealFFT& fft = RealFFT::shared();
    auto time = allocateAligned<float>(kFrameSize);
    auto spectrum = allocateAligned<RealFFT::Complex>(kBinCount);
    auto resynthesised = allocateAligned<float>(kFrameSize);
    const auto input = noise(kFrameSize, 1);
    std::copy(input.begin(), input.end(), time.get());

    for (auto _ : state) {
        fft.forward(time.get(), spectrum.get());
        fft.inverse(spectrum.get(), resynthesised.get());
        benchmark::DoNotOptimize(resynthesised.get());
        benchmark::ClobberMemory();
    }
}

} // namespace

void registerFFTBenchmarks() {
    benchmark::RegisterBenchmark("FFT/forwardInversePair", fftForwardInversePair)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace mirel::bench
