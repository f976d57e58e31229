// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "BenchSignals.h"
#include "kernel/MirelExtensionDSPKernel.h"
#include "kernel/ProcessInCalls.h"

#include <cstdint>
#include <vector>

namespace mirel::bench {

/// Runs `input` (one vector per channel, equal lengths) through `kernel.process` in calls of
/// `block` frames, discarding the output.
inline void feed(MirelExtensionDSPKernel& kernel, const std::vector<std::vector<float>>& input,
                 size_t block = 512) {
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(block));
    processInCalls(kernel, input, output, block);
}

/// A kernel with `channels` channels in `mode`, fed with two seconds of noise so that its
/// delay lines are full, a freeze has been captured and the scatter map has been shuffled.
inline void prepareFedKernel(MirelExtensionDSPKernel& kernel, int channels, int mode,
                             float sensitivityPercent = 0.0f) {
    kernel.setParameter(int64_t(ParameterAddress::mode), float(mode));
    kernel.setParameter(int64_t(ParameterAddress::sourceSensitivity), sensitivityPercent);
    kernel.allocate(channels, kBenchSampleRate);
    std::vector<std::vector<float>> input;
    for (int c = 0; c < channels; ++c) {
        input.push_back(noise(size_t(2 * kBenchSampleRate), 10u + uint32_t(c)));
    }
    feed(kernel, input);
}

} // namespace mirel::bench
