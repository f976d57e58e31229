// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/FrameContext.h"
#include "kernel/KernelConstants.h"

#include <array>

namespace mirel::test {
struct KernelProbe;
}

namespace mirel {

/// Freeze mode of one channel: captures the first spectrum it is given and resynthesises it with
/// advancing phases; with the classifier on, onset bins let the live spectrum through.
///
/// State: the captured magnitudes, the running phases and whether a capture has been made. A
/// release lets the next frame capture anew; the captured values stay until then.
/// Render thread only (and `release`, for a caller that knows no render call is in progress).
class FreezeMode {
public:
    /// One frame: `mag` and `phase` the live spectrum (1025 bins each), which a holding freeze
    /// without the classifier may be given as null; `outMag` and `outPhase` the frozen one.
    void process(const FrameContext& frame, const float* mag, const float* phase, float* outMag,
                 float* outPhase) noexcept;
    /// True once a spectrum is captured and held.
    bool holding() const noexcept { return mHolding; }
    /// Lets the next frame capture anew.
    void release() noexcept { mHolding = false; }

private:
    friend struct test::KernelProbe;

    std::array<float, kBinCount> mFrozenMag{};
    /// Running phases, kept within [-pi, pi].
    std::array<float, kBinCount> mFrozenPhaseAccum{};
    bool mHolding = false;
};

} // namespace mirel
