// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "golden/GoldenSignal.h"

#include <cstddef>
#include <ostream>

namespace mirel::golden {

/// How far a render lies from its reference, over both channels.
struct Deviation {
    double maxError = 0.0;      ///< largest absolute sample difference
    double rmsError = 0.0;      ///< root mean square of the differences
    double referencePeak = 0.0; ///< largest absolute reference sample
    double referenceRms = 0.0;  ///< root mean square of the reference
    size_t worstFrame = 0;      ///< where the largest difference is
    int worstChannel = 0;

    double maxErrorOfPeak() const { return maxError / referencePeak; }
    double rmsErrorOfRms() const { return rmsError / referenceRms; }
};

/// Both renders must have the same length in both channels.
Deviation measureDeviation(const Stereo& render, const Stereo& reference);

/// Whether `deviation` is what another machine's rounding can explain. FFTW picks its SIMD code
/// by the CPU at run time and the maths library may differ in the last bit, so a render
/// elsewhere differs from the reference by rounding noise that the signal path carries along:
/// the bounds sit well above that and well below any audible change of the sound.
bool isRoundingNoise(const Deviation& deviation);

std::ostream& operator<<(std::ostream& out, const Deviation& deviation);

} // namespace mirel::golden
