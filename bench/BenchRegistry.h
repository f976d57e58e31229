// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Each file registers its benchmarks through one of these; `main` calls them in this order so
// that the first-instance allocation runs before anything else has made the shared FFT plans.
namespace mirel::bench {

void registerAllocateBenchmarks();
void registerFFTBenchmarks();
void registerFrameBenchmarks();
void registerProcessBenchmarks();
void registerRenderCallBenchmarks();
void registerEditorDrawingBenchmarks();

} // namespace mirel::bench
