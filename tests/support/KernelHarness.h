// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Small helpers for tests that drive the kernel directly with plain arrays.

#include "kernel/MirelExtensionDSPKernel.h"
#include "kernel/ProcessInCalls.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace mirel::test {

/// A kernel allocated for `channels` at `sampleRate`, with the given parameters applied before
/// allocation (so the smoothers start at their targets).
struct KernelHarness {
    MirelExtensionDSPKernel kernel;

    explicit KernelHarness(int channels = 1, double sampleRate = 44100.0) : mChannels(channels) {
        mSampleRate = sampleRate;
    }
    KernelHarness& set(ParameterAddress address, float value) {
        kernel.setParameter(int64_t(address), value);
        return *this;
    }
    KernelHarness& allocate() {
        kernel.allocate(mChannels, mSampleRate);
        return *this;
    }

    /// Processes `input` (one vector per channel, equal lengths) in calls of at most `block`
    /// frames and returns the output.
    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, size_t block = 512) {
        std::vector<std::vector<float>> output(input.size(), std::vector<float>(input[0].size()));
        processInCalls(kernel, input, output, block);
        return output;
    }
    std::vector<float> runMono(const std::vector<float>& input, size_t block = 512) {
        return run({input}, block)[0];
    }

private:
    int mChannels;
    double mSampleRate;
};

/// A wet-only, unity-gain kernel whose mode passes the spectrum through unchanged.
inline void configureTransparent(KernelHarness& h) {
    h.set(ParameterAddress::dryWet, 100).set(ParameterAddress::mode, 3);
}

/// Reproducible white noise in [-1, 1).
inline std::vector<float> noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (auto& v : x) v = dist(rng);
    return x;
}

inline std::vector<float> sine(size_t n, double frequency, double sampleRate, float amplitude = 1.0f) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = amplitude * float(std::sin(2.0 * M_PI * frequency * double(i) / sampleRate));
    return x;
}

} // namespace mirel::test
