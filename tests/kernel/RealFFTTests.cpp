// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The transform conventions the frame engine relies on, against a direct DFT in double precision.
#include "kernel/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace mirel {
namespace {

constexpr int N = RealFFT::kSize;

TEST(RealFFT, ForwardIsThePlainDFTAndInverseTimesOneOverNRestoresTheInput) {
    auto time = allocateAligned<float>(N);
    auto spectrum = allocateAligned<RealFFT::Complex>(N / 2 + 1);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(N);
    for (int n = 0; n < N; ++n) time[n] = x[n] = dist(rng);

    const RealFFT& fft = RealFFT::shared();
    fft.forward(time.get(), spectrum.get());
    for (int k : {0, 1, 2, 255, 256, 1000, 1023, 1024}) {
        std::complex<double> expected = 0.0;
        for (int n = 0; n < N; ++n) expected += double(x[n]) * std::polar(1.0, -2.0 * M_PI * k * n / N);
        EXPECT_NEAR(spectrum[k].real(), expected.real(), 1e-3) << "bin " << k;
        EXPECT_NEAR(spectrum[k].imag(), expected.imag(), 1e-3) << "bin " << k;
    }
    EXPECT_EQ(spectrum[0].imag(), 0.0f);
    EXPECT_EQ(spectrum[N / 2].imag(), 0.0f);

    fft.inverse(spectrum.get(), time.get());
    for (int n = 0; n < N; ++n) ASSERT_NEAR(time[n] / N, x[n], 1e-6f) << n;
}

TEST(RealFFT, ASineAtABinCentreHasPhaseMinusAQuarterTurn) {
    auto time = allocateAligned<float>(N);
    auto spectrum = allocateAligned<RealFFT::Complex>(N / 2 + 1);
    for (int n = 0; n < N; ++n) time[n] = float(std::sin(2.0 * M_PI * 8.0 * n / N));
    RealFFT::shared().forward(time.get(), spectrum.get());
    EXPECT_NEAR(std::arg(spectrum[8]), -M_PI / 2, 1e-5);
    EXPECT_NEAR(std::abs(spectrum[8]), N / 2.0, 1e-2);
}

} // namespace
} // namespace mirel
