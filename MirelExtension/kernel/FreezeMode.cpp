// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Freeze mode: the first spectrum in this mode is captured and resynthesised for ever, each
// bin's phase advancing by the amount a steady tone at the bin's centre frequency advances over
// one hop (k * 2 pi * 512 / 2048 = k * pi / 2), so the held sound continues instead of
// repeating one frame. Render thread only.
#include "kernel/FreezeMode.h"

#include <algorithm>
#include <array>

namespace mirel {

namespace {
/// Each bin's phase advance over one hop, k * 2 pi * 512 / 2048, evaluated in single precision
/// in this order.
constexpr auto kHopAdvance = [] {
    std::array<float, kBinCount> advance{};
    for (int k = 0; k < kBinCount; ++k) {
        advance[k] = ((static_cast<float>(k) * kTwoPi) * float(kHopSize)) * (1.0f / kFrameSize);
    }
    return advance;
}();
} // namespace

void FreezeMode::process(const FrameContext& frame, const float* mag, const float* phase, float* outMag,
                         float* outPhase) noexcept {
    if (!mHolding) {
        std::copy_n(mag, kBinCount, mFrozenMag.begin());
        std::copy_n(phase, kBinCount, mFrozenPhaseAccum.begin());
        mHolding = true;
    }
    // The running phases advance and fold back into [-pi, pi] step by step in single precision
    // (see `SpectrumRoutines`), so they are reproducible to the last bit.
    frame.routines.advanceWrappedPhases(mFrozenPhaseAccum.data(), kHopAdvance.data());
    const float* acc = mFrozenPhaseAccum.data();
    const float* frozenMag = mFrozenMag.data();

    // Without a live spectrum (a held freeze whose analysis was left out) the frozen one plays
    // whatever the classifier says.
    if (mag == nullptr || !frame.classified) {
        std::copy_n(frozenMag, kBinCount, outMag);
        std::copy_n(acc, kBinCount, outPhase);
        return;
    }
    // Steady bins (rating 1) stay frozen; onset bins let the live spectrum through.
    const float s = frame.sensitivity;
    const float* rating = frame.ratings;
    for (int k = 0; k < kBinCount; ++k) {
        const float blend = 1.0f - s * (1.0f - rating[k]);
        outMag[k] = frozenMag[k] * blend + mag[k] * (1.0f - blend);
        outPhase[k] = blend > 0.5f ? acc[k] : phase[k];
    }
}

} // namespace mirel
