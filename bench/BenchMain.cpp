// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel_bench: the cost of the kernel's parts, against the bare FFT pair they are built on.
#include "BenchRegistry.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    mirel::bench::registerAllocateBenchmarks();
    mirel::bench::registerFFTBenchmarks();
    mirel::bench::registerFrameBenchmarks();
    mirel::bench::registerProcessBenchmarks();
    mirel::bench::registerRenderCallBenchmarks();
    mirel::bench::registerEditorDrawingBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
