// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "golden/Deviation.h"

#include <cmath>

namespace mirel::golden {

namespace {
// Measured bounds: see README.md in this folder.
constexpr double kMaxErrorOfPeak = 5e-4;
constexpr double kRmsErrorOfRms = 2e-4;
} // namespace

Deviation measureDeviation(const Stereo& render, const Stereo& reference) {
    Deviation d;
    double squaredError = 0.0;
    double squaredReference = 0.0;
    size_t count = 0;
    for (int c = 0; c < 2; ++c) {
        for (size_t n = 0; n < reference[c].size(); ++n) {
            const double r = reference[c][n];
            double error = std::fabs(double(render[c][n]) - r);
            if (!std::isfinite(error)) error = INFINITY; // a NaN must not slip through the comparisons
            if (error > d.maxError) {
                d.maxError = error;
                d.worstFrame = n;
                d.worstChannel = c;
            }
            d.referencePeak = std::fmax(d.referencePeak, std::fabs(r));
            squaredError += error * error;
            squaredReference += r * r;
            ++count;
        }
    }
    d.rmsError = std::sqrt(squaredError / double(count));
    d.referenceRms = std::sqrt(squaredReference / double(count));
    return d;
}

bool isRoundingNoise(const Deviation& deviation) {
    return deviation.maxErrorOfPeak() <= kMaxErrorOfPeak && deviation.rmsErrorOfRms() <= kRmsErrorOfRms;
}

std::ostream& operator<<(std::ostream& out, const Deviation& d) {
    const auto savedPrecision = out.precision(3);
    out << "max error " << d.maxError << " (" << d.maxErrorOfPeak() << " of the peak "
               << d.referencePeak << ", at frame " << d.worstFrame << " of channel " << d.worstChannel
               << "; allowed " << kMaxErrorOfPeak << "), rms error " << d.rmsError << " ("
               << d.rmsErrorOfRms() << " of the rms " << d.referenceRms << "; allowed "
               << kRmsErrorOfRms << ")";
    out.precision(savedPrecision);
    return out;
}

} // namespace mirel::golden
