// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "BenchSignals.h"
#include "MirelExtensionDSPKernel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace mirel::bench {

/// Runs `input` (one vector per channel, equal lengths) through `kernel.process` in calls of
/// `block` frames, discarding the output.
inline void feed(MirelExtensionDSPKernel& kernel, const std::vector<std::vector<float>>& input,
                 size_t block = 512) {
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(block));
    std::array<const float*, kMaxChannels> in{};
    std::array<float*, kMaxChannels> out{};
    for (size_t start = 0; start < input[0].size(); start += block) {
        const size_t frames = std::min(block, input[0].size() - start);
        for (size_t c = 0; c < input.size(); ++c) {
            in[c] = input[c].data() + start;
            out[c] = output[c].data();
        }
        kernel.process(std::span<const float* const>(in.data(), input.size()),
                       std::span<float* const>(out.data(), input.size()), uint32_t(frames));
    }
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
