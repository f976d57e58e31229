// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "kernel/RealFFT.h"

#include "kernel/MeasuredFFTWisdom.h"

#include <fftw3.h>

#include <cstring>
#include <new>

namespace mirel {

namespace {
fftwf_complex* asFFTW(RealFFT::Complex* p) { return reinterpret_cast<fftwf_complex*>(p); }

struct PlanPair {
    fftwf_plan forward;
    fftwf_plan inverse;
};

PlanPair makePlans(float* time, RealFFT::Complex* spectrum, unsigned flags) {
    PlanPair plans{fftwf_plan_dft_r2c_1d(RealFFT::kSize, time, asFFTW(spectrum), flags),
                   fftwf_plan_dft_c2r_1d(RealFFT::kSize, asFFTW(spectrum), time, flags)};
    if (plans.forward != nullptr && plans.inverse != nullptr) return plans;
    if (plans.forward != nullptr) fftwf_destroy_plan(plans.forward);
    if (plans.inverse != nullptr) fftwf_destroy_plan(plans.inverse);
    return {nullptr, nullptr};
}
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
    // The measured plans, when the wisdom fits this FFTW and processor: FFTW then plans at once,
    // without timing anything. Otherwise estimate mode, which is quick and picks the same plans
    // on every run. Either way the plans are fixed, so renders repeat bit for bit.
    fftwf_import_wisdom_from_string(measuredFFTWisdom());
    PlanPair plans = makePlans(time.get(), spectrum.get(), FFTW_MEASURE | FFTW_WISDOM_ONLY);
    if (plans.forward == nullptr) plans = makePlans(time.get(), spectrum.get(), FFTW_ESTIMATE);
    if (plans.forward == nullptr) throw std::bad_alloc();
    mForwardPlan = plans.forward;
    mInversePlan = plans.inverse;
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
