// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/FrameContext.h"
#include "kernel/SpectralDelayLines.h"

#include <cstddef>

namespace mirel {

/// The delay stage of one channel (delay mode, and the first stage of scatter): every bin is
/// delayed by its own number of frames, read with linear interpolation from its line of past
/// magnitudes, and fed back into itself.
///
/// State: the delay lines. They are written only by this stage, so they stand still while
/// another mode runs and resume from the same slot when this stage returns.
/// Render thread only (and `allocate` and `clear`, for a caller that knows no render call is in
/// progress).
class SpectralDelay {
public:
    /// What the stage reads besides the spectrum, the same for every bin of one frame.
    struct Settings {
        /// Each bin's delay in hops, from the curve (1025).
        const float* binDelayHops;
        /// The magnitudes the channel's previous frame sent to synthesis (1025).
        const float* feedbackMag;
        /// Magnitude feedback, 0 to 1.
        float feedback;
        /// The LFO's sweep of every bin's delay in this frame, in hops.
        float lfoHops;
    };

    /// Main thread: obtains the lines once, uncleared (`clear` follows before any use).
    void allocate() { mLines.allocate(); }
    /// Every slot zero, writing from the first.
    void clear() noexcept { mLines.clear(); }
    /// The memory the lines hold, in bytes.
    size_t bytes() const noexcept { return mLines.bytes(); }

    /// One frame: `mag` and `phase` in, `outMag` and `outPhase` out (1025 bins each). `outMag` may
    /// be the settings' `feedbackMag`: those are read before any output is written.
    void process(const FrameContext& frame, const Settings& settings, const float* mag, const float* phase,
                 float* outMag, float* outPhase) noexcept;

private:
    SpectralDelayLines mLines;
};

} // namespace mirel
