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

#include <array>
#include <cmath>

namespace mirel {

namespace {
constexpr float kMaxDelayHops = float(kDelaySlots - 1);
constexpr float kLFOSweepHops = 30.0f;

/// Per-bin scale factors of the delay and the feedback: the classifier's, or none.
struct Unscaled {
    float delay(int) const noexcept { return 1.0f; }
    float feedback(int) const noexcept { return 1.0f; }
};

/// Onset bins (rating near 0) keep less of their delay and feedback.
struct ClassifierScaled {
    const float* rating;
    float s;
    float delay(int k) const noexcept { return 1.0f - s * (1.0f - (0.9f * rating[k] + 0.1f)); }
    float feedback(int k) const noexcept { return 1.0f - s * (1.0f - (0.8f * rating[k] + 0.2f)); }
};

template <typename Scale>
void delayBins(const SpectrumRoutines& routines, const Scale& scale, float lfoHops, float feedback, const float* binDelayHops,
               const float* feedbackMag, SpectralDelayLines& lines, const float* mag, const float* phase,
               float* outMag, float* outPhase) noexcept {
    const int32_t w = lines.writeSlot();
    float* magRow = lines.magnitudeRow(w);
    float* phaseRow = lines.phaseRow(w);
    for (int k = 0; k < kBinCount; ++k) {
        magRow[k] = mag[k] + feedbackMag[k] * feedback * scale.feedback(k);
        phaseRow[k] = phase[k];
    }
    // Where each bin reads, for all bins first: this pass has no loads through computed
    // positions and runs in vector registers; the reads follow.
    std::array<float, kBinCount> fraction;
    std::array<int32_t, kBinCount> slot;
    for (int k = 0; k < kBinCount; ++k) {
        float d = binDelayHops[k] * scale.delay(k) + lfoHops;
        d = d > kMaxDelayHops ? kMaxDelayHops : d;
        d = d >= 0.0f ? d : 0.0f; // below 0 or NaN
        const int32_t i = static_cast<int32_t>(d);
        fraction[k] = d - static_cast<float>(i);
        slot[k] = (w - i) & SpectralDelayLines::kSlotMask; // written i frames ago (w itself when i = 0)
    }
    routines.readDelayLines(lines.magnitudes(), lines.phases(), slot.data(), fraction.data(), outMag, outPhase);
    lines.advance();
}
} // namespace

void applyDelay(MirelExtensionDSPKernel& kernel, ChannelState& channel, const float* mag,
                const float* phase, float* outMag, float* outPhase) noexcept {
    const float lfo = std::sin(kernel.mLFOPhase) * kernel.mLFODepth;
    const float lfoHops = lfo * kLFOSweepHops;
    const float feedback = kernel.mFeedback;
    const float s = kernel.mSourceSensitivity;
    const float* binDelayHops = kernel.mBinDelayHops.get();
    const float* feedbackMag = channel.feedbackMag.data();
    // Without the classifier every scale is 1: the products by it leave the values unchanged.
    if (MirelExtensionDSPKernel::classifies(s)) {
        delayBins(*kernel.mSpectrumRoutines, ClassifierScaled{channel.binClassification.data(), s}, lfoHops, feedback, binDelayHops,
                  feedbackMag, channel.delayLines, mag, phase, outMag, outPhase);
    } else {
        delayBins(*kernel.mSpectrumRoutines, Unscaled{}, lfoHops, feedback, binDelayHops, feedbackMag, channel.delayLines, mag, phase,
                  outMag, outPhase);
    }
}

} // namespace mirel
