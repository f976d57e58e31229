// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Delay mode: every bin is delayed by its own number of frames, read with linear interpolation
// from a 256-slot ring of past magnitudes and fed back into itself. Render thread only.
//
// An input magnitude written in frame t is read in frame t + d and, scaled by the feedback,
// written again in frame t + d + 1: echoes repeat every d + 1 frames. Only magnitudes are fed
// back; each write stores the phase the current frame measured.
#include "kernel/SpectralDelay.h"

#include <algorithm>
#include <array>

namespace mirel {

namespace {
// Onset bins (rating near 0) keep less of their delay and feedback.
float onsetDelayScale(float s, float rating) noexcept { return 1.0f - s * (1.0f - (0.9f * rating + 0.1f)); }
float onsetFeedbackScale(float s, float rating) noexcept { return 1.0f - s * (1.0f - (0.8f * rating + 0.2f)); }
} // namespace

void SpectralDelay::process(const FrameContext& frame, const Settings& settings, const float* mag,
                            const float* phase, float* outMag, float* outPhase) noexcept {
    const float feedback = settings.feedback;
    const float s = frame.sensitivity;
    const bool classified = frame.classified;
    const float* feedbackMag = settings.feedbackMag;
    const float* rating = frame.ratings;

    // Write this frame's row: the input plus the fed-back output of the last frame. Without the
    // classifier every scale is 1, and the products by it would leave the values unchanged.
    const int32_t w = mLines.writeSlot();
    float* magRow = mLines.magnitudeRow(w);
    float* phaseRow = mLines.phaseRow(w);
    if (classified) {
        for (int k = 0; k < kBinCount; ++k) {
            magRow[k] = mag[k] + feedbackMag[k] * feedback * onsetFeedbackScale(s, rating[k]);
        }
    } else {
        for (int k = 0; k < kBinCount; ++k) magRow[k] = mag[k] + feedbackMag[k] * feedback;
    }
    std::copy_n(phase, kBinCount, phaseRow);

    std::array<float, kBinCount> delayScale;
    if (classified) {
        for (int k = 0; k < kBinCount; ++k) delayScale[k] = onsetDelayScale(s, rating[k]);
    }
    frame.routines.readDelayLines(mLines.magnitudes(), mLines.phases(), w, settings.binDelayHops,
                                  classified ? delayScale.data() : nullptr, settings.lfoHops, outMag, outPhase);
    mLines.advance();
}

} // namespace mirel
