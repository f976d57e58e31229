// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Finds the fastest FFTW plans for the kernel's transform pair on this processor and prints
// their wisdom, for MirelExtension/kernel/MeasuredFFTWisdom.cpp. FFTW's measuring planner is
// not repeatable (timings pick among near-equal plans), so it is run several times from scratch
// and the pair that runs fastest here is kept.
//
// Usage: mirel_fft_wisdom_search [ROUNDS]   (default 8)
#include "kernel/RealFFT.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultRounds = 8;
constexpr int kTimingRepeats = 15;
constexpr int kPairsPerRepeat = 2000;

using Clock = std::chrono::steady_clock;

struct Arrays {
    mirel::AlignedArray<float> time = mirel::allocateAligned<float>(mirel::RealFFT::kSize);
    mirel::AlignedArray<mirel::RealFFT::Complex> spectrum =
        mirel::allocateAligned<mirel::RealFFT::Complex>(mirel::RealFFT::kSize / 2 + 1);
    fftwf_complex* bins() { return reinterpret_cast<fftwf_complex*>(spectrum.get()); }
};

/// Median microseconds of one forward and inverse transform with the plans `flags` give.
double pairMicroseconds(Arrays& arrays, unsigned flags) {
    const fftwf_plan forward = fftwf_plan_dft_r2c_1d(mirel::RealFFT::kSize, arrays.time.get(), arrays.bins(), flags);
    const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(mirel::RealFFT::kSize, arrays.bins(), arrays.time.get(), flags);
    std::vector<double> times;
    for (int repeat = 0; repeat < kTimingRepeats; ++repeat) {
        std::fill_n(arrays.time.get(), mirel::RealFFT::kSize, 0.25f);
        const auto start = Clock::now();
        for (int pair = 0; pair < kPairsPerRepeat; ++pair) {
            fftwf_execute(forward);
            fftwf_execute(inverse);
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kPairsPerRepeat);
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    std::nth_element(times.begin(), times.begin() + kTimingRepeats / 2, times.end());
    return times[kTimingRepeats / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    Arrays arrays;
    std::fprintf(stderr, "estimate mode: %.3f us a pair\n", pairMicroseconds(arrays, FFTW_ESTIMATE));
    std::string best;
    double bestTime = 0.0;
    for (int round = 0; round < rounds; ++round) {
        fftwf_forget_wisdom();
        const double measured = pairMicroseconds(arrays, FFTW_MEASURE);
        char* wisdom = fftwf_export_wisdom_to_string();
        std::fprintf(stderr, "round %d: %.3f us a pair\n", round + 1, measured);
        if (best.empty() || measured < bestTime) {
            best = wisdom;
            bestTime = measured;
        }
        std::free(wisdom);
    }
    std::fprintf(stderr, "kept: %.3f us a pair\n", bestTime);
    std::fputs(best.c_str(), stdout);
    return 0;
}
