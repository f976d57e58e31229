// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "kernel/KernelConstants.h"
#include "kernel/RingPieces.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace mirel {

/// The dry signal's delay: every sample comes out exactly as late as the wet path's, so the dry
/// share of the mix and the bypassed signal line up with the wet signal, and a host that
/// compensates the reported latency keeps the whole track in time.
///
/// Buffer model: a ring of 2048 samples; each sample is written at the write position, which
/// steps on, and the sample given back for it is the one written 2047 samples earlier. Samples pass unchanged, non-finite ones included: the dry path is the input as it is.
class DryDelay {
public:
    /// Takes `count` samples (at most 2047), the samples written 2047 earlier into `delayed`.
    /// Each of those was written before this run, so all are read before any is written.
    void pushRun(const float* samples, float* delayed, int32_t count) noexcept {
        forEachRingPiece<kLength>((mWritePos + 1) & kMask, count, [&](int32_t slot, int32_t offset, int32_t length) {
            std::memcpy(delayed + offset, mRing.data() + slot, length * sizeof(float));
        });
        forEachRingPiece<kLength>(mWritePos, count, [&](int32_t slot, int32_t offset, int32_t length) {
            std::memcpy(mRing.data() + slot, samples + offset, length * sizeof(float));
        });
        mWritePos = (mWritePos + count) & kMask;
    }

    void clear() noexcept {
        mRing.fill(0.0f);
        mWritePos = 0;
    }

private:
    static constexpr int kLength = kWetDelaySamples + 1;
    static constexpr int kMask = kLength - 1;
    static_assert((kLength & kMask) == 0, "the ring length must be a power of two");

    std::array<float, kLength> mRing{};
    int32_t mWritePos = 0;
};

} // namespace mirel
