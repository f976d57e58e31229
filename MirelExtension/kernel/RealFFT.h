// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <complex>
#include <cstddef>
#include <memory>

namespace mirel {

/// Real FFT of 2048 points in single precision, on FFTW.
///
/// Conventions: `forward` computes the plain DFT X[k] = sum_n x[n] e^(-2 pi i k n / N) for
/// k = 0 ... N/2 (1025 bins; bins 0 and N/2 are real). `inverse` computes the unnormalised
/// inverse real transform sum_k Y[k] e^(+2 pi i k n / N) of a Hermitian spectrum given by its
/// first 1025 bins (imaginary parts of bins 0 and N/2 ignored), i.e. N times the normalised
/// inverse; forward, inverse and a scale by 1/N is the identity to rounding.
///
/// One pair of plans serves every instance in the process: they are made once, on the first
/// `shared()` call (under FFTW's own planner lock), and executed on each caller's own arrays,
/// which is thread-safe. They are FFTW's measured plans, taken from wisdom measured ahead of time
/// (`measuredFFTWisdom`) so that the first instance's set-up stays short and every run uses the
/// same algorithm; where that wisdom does not fit, estimate-mode plans. Either way renders are
/// bit-identical from run to run on one machine.
class RealFFT {
public:
    static constexpr int kSize = 2048;
    using Complex = std::complex<float>;

    static const RealFFT& shared();

    /// `time` holds kSize samples and is left intact; `spectrum` receives kSize/2+1 bins.
    /// Both must come from `allocateAligned`.
    void forward(float* time, Complex* spectrum) const noexcept;
    /// `spectrum` (kSize/2+1 bins) is overwritten; `time` receives kSize samples.
    void inverse(Complex* spectrum, float* time) const noexcept;

    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;
    ~RealFFT();

private:
    RealFFT();
    void* mForwardPlan = nullptr;
    void* mInversePlan = nullptr;
};

/// Memory with FFTW's SIMD alignment, zero-filled; freed with `fftwf_free`.
struct AlignedFree {
    void operator()(void* p) const noexcept;
};
template <typename T>
using AlignedArray = std::unique_ptr<T[], AlignedFree>;

void* allocateAlignedBytes(size_t bytes);

template <typename T>
AlignedArray<T> allocateAligned(size_t count) {
    return AlignedArray<T>(static_cast<T*>(allocateAlignedBytes(count * sizeof(T))));
}

} // namespace mirel
