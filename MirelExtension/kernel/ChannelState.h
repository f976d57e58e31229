// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/BinClassifier.h"
#include "kernel/DryDelay.h"
#include "kernel/FrameRings.h"
#include "kernel/FreezeMode.h"
#include "kernel/KernelConstants.h"
#include "kernel/ScatterMode.h"
#include "kernel/SpectralDelay.h"

#include <array>

namespace mirel {

/// Everything that differs between channels: the frame engine's rings and the state of each
/// mode processor, each behind its own operations. Written only by the render thread, except
/// where the kernel's `allocate` and its reset and mode-exit requests clear it.
///
/// Buffer model: `rings` holds the last 2048 gained input samples and the overlap-add
/// accumulator; `dryDelay` holds the raw input for the dry share of the mix; `feedbackMag` the
/// magnitudes the last frame sent to synthesis, which the delay stage feeds back.
struct ChannelState {
    FrameRings rings;
    DryDelay dryDelay;

    SpectralDelay delay;
    std::array<float, kBinCount> feedbackMag{};
    FreezeMode freeze;
    ScatterMode scatter;
    BinClassifier classifier;
};

} // namespace mirel
