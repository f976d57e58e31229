// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve's way from the editor to the render thread, and the per-bin delay map made from it.
// Publications take turns through the writers' gate and never touch the slot the render thread
// holds; the render thread picks up the newest at the start of a processed
// call and turns it into one delay per bin.
#include "kernel/MirelExtensionDSPKernel.h"

#include <algorithm>
#include <thread>

namespace mirel {

namespace {
/// Waits for the writers' gate; only for threads that may wait (not the render thread).
class CurveWriterTurn {
public:
    explicit CurveWriterTurn(std::atomic_flag& gate) noexcept : mGate(gate) {
        while (mGate.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~CurveWriterTurn() { mGate.clear(std::memory_order_release); }
    CurveWriterTurn(const CurveWriterTurn&) = delete;
    CurveWriterTurn& operator=(const CurveWriterTurn&) = delete;

private:
    std::atomic_flag& mGate;
};

void fillAndPublish(TripleBuffer<CurveData>& buffers, std::span<const CurvePoint> points) noexcept {
    CurveData& slot = buffers.back();
    slot.count = 0;
    for (const CurvePoint& point : points) {
        if (slot.count >= kMaxCurvePoints) break; // points after the 32nd are dropped
        slot.points[slot.count++] = point;
    }
    buffers.publish();
}
} // namespace

void MirelExtensionDSPKernel::publishCurve(std::span<const CurvePoint> points) {
    const CurveWriterTurn turn(mCurveWriterGate);
    fillAndPublish(mCurveBuffers, points);
}

bool MirelExtensionDSPKernel::tryPublishCurve(std::span<const CurvePoint> points) noexcept {
    if (mCurveWriterGate.test_and_set(std::memory_order_acquire)) return false;
    fillAndPublish(mCurveBuffers, points);
    mCurveWriterGate.clear(std::memory_order_release);
    return true;
}

std::vector<CurvePoint> MirelExtensionDSPKernel::currentCurve() const {
    const CurveWriterTurn turn(mCurveWriterGate);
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
