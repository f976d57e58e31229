// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/MirelExtensionDSPKernel.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <vector>

namespace mirel {

/// Runs whole signals through `kernel.process` in calls of at most `callFrames` frames, the way
/// the render entry calls it but without events or an input pull. `input` holds one buffer per
/// channel, all of the same length; `output` as many, each either as long as the input (every
/// call writes its own frames) or shorter but at least `callFrames` long (every call writes at its
/// start: the output is looked at per call or discarded). An empty input still makes one call of 0 frames,
/// which carries out the kernel's pending requests. For tests and benchmarks that drive the
/// kernel below the audio unit (the render driver does the same above it).
/// Thread: render (or the test's or benchmark's own thread standing in for it).
inline void processInCalls(MirelExtensionDSPKernel& kernel, std::span<const std::vector<float>> input,
                           std::span<std::vector<float>> output, size_t callFrames) noexcept {
    assert(input.size() == output.size() && input.size() <= size_t(kMaxKernelChannels));
    std::array<const float*, kMaxKernelChannels> in{};
    std::array<float*, kMaxKernelChannels> out{};
    const size_t length = input.empty() ? 0 : input[0].size();
    for (size_t start = 0; start == 0 || start < length; start += callFrames) {
        const size_t frames = std::min(callFrames, length - start);
        for (size_t c = 0; c < input.size(); ++c) {
            in[c] = input[c].data() + start;
            const bool wholeSignal = output[c].size() >= length;
            assert(wholeSignal || output[c].size() >= callFrames);
            out[c] = output[c].data() + (wholeSignal ? start : 0);
        }
        kernel.process(std::span<const float* const>(in.data(), input.size()),
                       std::span<float* const>(out.data(), output.size()), uint32_t(frames));
    }
}

} // namespace mirel
