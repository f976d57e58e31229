// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/DryDelay.h"
#include "kernel/FrameRings.h"
#include "kernel/KernelConstants.h"
#include "kernel/SpectralDelayLines.h"

#include <array>
#include <cstdint>
#include <memory>

namespace mirel {

/// Everything that differs between channels. Written only by the render thread, except where
/// the kernel's `allocate` and its reset and mode-exit requests clear it.
///
/// Buffer model: `rings` holds the last 2048 gained input samples and the overlap-add
/// accumulator; `delayLines` holds the last 256 frames of every bin (frame-major).
/// `dryDelay` holds the raw input for the dry share of the mix.
struct ChannelState {
    FrameRings rings;
    DryDelay dryDelay;

    SpectralDelayLines delayLines;
    std::array<float, kBinCount> feedbackMag{};

    std::array<float, kBinCount> frozenMag{};
    std::array<float, kBinCount> frozenPhaseAccum{};
    bool freezeActive = false;

    std::array<int32_t, kBinCount> scatterMap{};
    int32_t scatterHopCounter = 0;

    std::array<float, kBinCount> prevMagnitude{};
    std::array<float, kBinCount> binClassification{};
};

} // namespace mirel
