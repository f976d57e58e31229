// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve's way from the editor to the render thread, and the per-bin delay map made from it.
// Publications are serialised by their callers (one writer at a time) and never touch the slot
// the render thread holds; the render thread picks up the newest at the start of a processed
// call and turns it into one delay per bin.
#include "MirelExtensionDSPKernel.h"

#include <algorithm>

namespace mirel {

void MirelExtensionDSPKernel::publishCurve(std::span<const CurvePoint> points) {
    CurveData& slot = mCurveBuffers.back();
    slot.count = 0;
    for (const CurvePoint& point : points) {
        if (slot.count >= kMaxCurvePoints) break; // points after the 32nd are dropped
        slot.points[slot.count++] = point;
    }
    mCurveBuffers.publish();
}

std::vector<CurvePoint> MirelExtensionDSPKernel::currentCurve() const {
    const auto points = mCurveBuffers.lastPublished().used();
    return {points.begin(), points.end()};
}

void MirelExtensionDSPKernel::updateBinDelays() noexcept {
    const CurveData& curve = mCurveBuffers.front();
    if (curve.count < 2) return; // too few points for a curve: keep the previous delays

    const float sampleRate = static_cast<float>(mSampleRate);
    const float hopSeconds = float(kHopSize) / sampleRate;
    for (int k = 0; k < kBinCount; ++k) {
        float f = static_cast<float>(k) * sampleRate * (1.0f / kFrameSize);
        if (f < 1.0f) f = 1.0f; // bin 0 is evaluated at 1 Hz
        const float ms = evaluateCurve(curve.used(), f);
        float hops = (ms / 1000.0f) / hopSeconds;
        if (hops > float(kDelaySlots - 1)) hops = float(kDelaySlots - 1);
        if (!(hops >= 0.0f)) hops = 0.0f; // below 0 or NaN
        mBinDelayHops[k] = hops;
    }
}

} // namespace mirel
