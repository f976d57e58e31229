// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Delay mode: every bin is delayed by its own number of frames, read with linear interpolation
// from a 256-slot ring of past magnitudes and fed back into itself. Render thread only.
//
// An input magnitude written in frame t is read in frame t + d and, scaled by the feedback,
// written again in frame t + d + 1: echoes repeat every d + 1 frames. Only magnitudes are fed
// back; each write stores the phase the current frame measured.
#include "MirelExtensionDSPKernel.h"

#include <cmath>

namespace mirel {

namespace {
constexpr int kSlotMask = kDelaySlots - 1;
constexpr float kMaxDelayHops = float(kDelaySlots - 1);
constexpr float kLFOSweepHops = 30.0f;
} // namespace

void applyDelay(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                const float* phase, float* outMag, float* outPhase) noexcept {
    const float lfo = std::sin(kernel.mLFOPhase) * kernel.mLFODepth;
    const float feedback = kernel.mFeedback;
    const float s = kernel.mSourceSensitivity;
    const bool classified = MirelExtensionDSPKernel::classifies(s);
    const float* binDelayHops = kernel.mBinDelayHops.get();

    for (int k = 0; k < kBinCount; ++k) {
        // Onset bins (rating near 0) keep less of their delay and feedback.
        float delayScale = 1.0f;
        float feedbackScale = 1.0f;
        if (classified) {
            const float c = channel.binClassification[k];
            delayScale = 1.0f - s * (1.0f - (0.9f * c + 0.1f));
            feedbackScale = 1.0f - s * (1.0f - (0.8f * c + 0.2f));
        }
        const float m = mag[k] + channel.feedbackMag[k] * feedback * feedbackScale;

        float* magLine = channel.magLine(k);
        float* phaseLine = channel.phaseLine(k);
        const int32_t w = channel.delayWritePos[k];
        magLine[w] = m;
        phaseLine[w] = phase[k];
        channel.delayWritePos[k] = (w + 1) & kSlotMask;

        float d = binDelayHops[k] * delayScale + lfo * kLFOSweepHops;
        if (d > kMaxDelayHops) d = kMaxDelayHops;
        if (!(d >= 0.0f)) d = 0.0f; // below 0 or NaN
        const int i = static_cast<int>(d);
        const float f = d - static_cast<float>(i);

        const int r = (w - i) & kSlotMask;  // written i frames ago (w itself when i = 0)
        const int r2 = (r - 1) & kSlotMask; // one frame older
        outMag[k] = magLine[r] * (1.0f - f) + magLine[r2] * f;
        outPhase[k] = phaseLine[r];
    }
}

} // namespace mirel
