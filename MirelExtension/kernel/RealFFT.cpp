// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "RealFFT.h"

#include <fftw3.h>

#include <cstring>
#include <new>

namespace mirel {

namespace {
fftwf_complex* asFFTW(RealFFT::Complex* p) { return reinterpret_cast<fftwf_complex*>(p); }
} // namespace

void AlignedFree::operator()(void* p) const noexcept { fftwf_free(p); }

void* allocateAlignedBytes(size_t bytes) {
    void* p = fftwf_malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    std::memset(p, 0, bytes);
    return p;
}

RealFFT::RealFFT() {
    // FFTW's planner is not thread-safe, and other code in a host process (other plug-ins) may
    // plan at the same moment: this makes every planner call in the process take FFTW's lock.
    fftwf_make_planner_thread_safe();
    auto time = allocateAligned<float>(kSize);
    auto spectrum = allocateAligned<Complex>(kSize / 2 + 1);
    const unsigned flags = FFTW_ESTIMATE;
    mForwardPlan = fftwf_plan_dft_r2c_1d(kSize, time.get(), asFFTW(spectrum.get()), flags);
    mInversePlan = fftwf_plan_dft_c2r_1d(kSize, asFFTW(spectrum.get()), time.get(), flags);
    if (mForwardPlan == nullptr || mInversePlan == nullptr) throw std::bad_alloc();
}

RealFFT::~RealFFT() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(mForwardPlan));
    fftwf_destroy_plan(static_cast<fftwf_plan>(mInversePlan));
}

const RealFFT& RealFFT::shared() {
    static const RealFFT instance;
    return instance;
}

void RealFFT::forward(float* time, Complex* spectrum) const noexcept {
    fftwf_execute_dft_r2c(static_cast<fftwf_plan>(mForwardPlan), time, asFFTW(spectrum));
}

void RealFFT::inverse(Complex* spectrum, float* time) const noexcept {
    fftwf_execute_dft_c2r(static_cast<fftwf_plan>(mInversePlan), asFFTW(spectrum), time);
}

} // namespace mirel
