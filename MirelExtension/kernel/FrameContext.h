// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/SpectrumRoutines.h"

namespace mirel {

/// What the frame engine hands every mode processor with one channel's frame, taken once per
/// frame: the per-bin arithmetic and the onset classifier's say in the frame.
struct FrameContext {
    const SpectrumRoutines& routines;
    /// The source sensitivity, 0 to 1; it and the ratings count only where `classified`.
    float sensitivity;
    /// True when the sensitivity switches the classifier on (see `classifies`).
    bool classified;
    /// The channel's 1025 bin ratings, 0 (onset) to 1 (steady).
    const float* ratings;
};

} // namespace mirel
