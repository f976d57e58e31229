// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Freeze mode: the first spectrum in this mode is captured and resynthesised for ever, each
// bin's phase advancing by the amount a steady tone at the bin's centre frequency advances over
// one hop (k * 2 pi * 512 / 2048 = k * pi / 2), so the held sound continues instead of
// repeating one frame. Render thread only.
#include "MirelExtensionDSPKernel.h"

#include <algorithm>

namespace mirel {

void applyFreeze(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                 const float* phase, float* outMag, float* outPhase) noexcept {
    if (!channel.freezeActive) {
        std::copy_n(mag, kBinCount, channel.frozenMag.begin());
        std::copy_n(phase, kBinCount, channel.frozenPhaseAccum.begin());
        channel.freezeActive = true;
    }
    const float s = kernel.mSourceSensitivity;
    const bool classified = MirelExtensionDSPKernel::classifies(s);

    for (int k = 0; k < kBinCount; ++k) {
        // The increment and the wrap are evaluated step by step in single precision, so the
        // running phase is reproducible to the last bit.
        float acc = channel.frozenPhaseAccum[k] +
                    ((static_cast<float>(k) * kTwoPi) * float(kHopSize)) * (1.0f / kFrameSize);
        while (acc > kPi) acc -= kTwoPi;
        while (acc < -kPi) acc += kTwoPi;
        channel.frozenPhaseAccum[k] = acc;

        if (classified) {
            // Steady bins (rating 1) stay frozen; onset bins let the live spectrum through.
            const float blend = 1.0f - s * (1.0f - channel.binClassification[k]);
            outMag[k] = channel.frozenMag[k] * blend + mag[k] * (1.0f - blend);
            outPhase[k] = blend > 0.5f ? acc : phase[k];
        } else {
            outMag[k] = channel.frozenMag[k];
            outPhase[k] = acc;
        }
    }
}

} // namespace mirel
