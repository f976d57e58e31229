// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Onset classifier. A bin is an onset in a frame when it carries more than three times the
// average share (1/1025) of the frame's total positive magnitude change. Each frame its rating
// c becomes c * 0.85 (onset) or c * 0.85 + 0.15 (no onset), so it decays towards 0 under
// repeated onsets and climbs towards 1, the fixed point, otherwise. Render thread only; the
// ratings of channel 0 are published by the frame engine.
#include "kernel/BinClassifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mirel {

namespace {
constexpr float kOnsetShare = 3.0f / kBinCount; // 0.0029268293
constexpr float kDecay = 0.85f;
constexpr float kSteadyTarget = 0.15f;
/// A frame whose total rise is at or below this has no onset.
constexpr float kQuietestTotal = 1e-8f;

/// The positive part of the rise; a NaN difference counts as no rise.
inline float rise(float now, float before) {
    const float r = now - before;
    return r > 0.0f ? r : 0.0f;
}

using Rises = std::array<float, kBinCount>;

// The per-bin passes below run four bins at a time on the compiler's generic vectors, which every
// x86-64 processor has; a last bin (1025 = 256 x 4 + 1) follows on its own.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;
constexpr int kWholeVectorBins = kBinCount / kLanes * kLanes;

inline Floats4 load4(const float* p) noexcept {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, Floats4 v) noexcept { std::memcpy(p, &v, sizeof v); }

/// The total of the rises in bin order: the sum the onset test is defined on. Its 1025 additions
/// depend one on the next, so it is slow to take.
float binOrderTotal(const Rises& rises) noexcept {
    float total = 0.0f;
    for (float r : rises) total += r;
    return total;
}

/// The total of the rises in eight interleaved sums, which run side by side. Its rounding
/// differs from the bin-order sum's.
float interleavedTotal(const Rises& rises) noexcept {
    Floats4 low{}, high{};
    for (int k = 0; k < kWholeVectorBins; k += 2 * kLanes) {
        low += load4(rises.data() + k);
        high += load4(rises.data() + k + kLanes);
    }
    float total = ((low[0] + low[1]) + (low[2] + low[3])) + ((high[0] + high[1]) + (high[2] + high[3]));
    for (int k = kWholeVectorBins; k < kBinCount; ++k) total += rises[k];
    return total;
}

// Any order of summing 1025 terms that are not negative lands within 1024 rounding steps
// (2^-24 each, relative) of their exact total, so two orders lie within 2 x 6.1e-5 of each
// other; the reciprocal and the share add a few steps more. (Denormals flushed to zero on the
// way change a total above the quiet one by far less.) Decisions made with one total hold for
// the other wherever the value tested lies further than this from its threshold.
constexpr float kOrderMargin = 2.5e-4f;
constexpr float kBelowMargin = 1.0f - kOrderMargin;
constexpr float kAboveMargin = 1.0f + kOrderMargin;

/// True (non-zero) when `value` is too near `threshold` to tell its side with a total summed in
/// another order; for one bin or four.
template <typename Value>
inline auto nearThreshold(Value value, float threshold) noexcept {
    return (value > threshold * kBelowMargin) & (value <= threshold * kAboveMargin);
}

/// True when some bin's share, with the reciprocal `inverse` of the total, lies near the onset
/// threshold.
bool anyShareNearOnset(const Rises& rises, float inverse) noexcept {
    Ints4 near{};
    for (int k = 0; k < kWholeVectorBins; k += kLanes) {
        const Floats4 share = inverse * load4(rises.data() + k);
        near |= nearThreshold(share, kOnsetShare);
    }
    bool any = (near[0] | near[1] | near[2] | near[3]) != 0;
    for (int k = kWholeVectorBins; k < kBinCount; ++k) any |= nearThreshold(inverse * rises[k], kOnsetShare) != 0;
    return any;
}

/// The total to test the shares with: the interleaved total when every onset decision (and the
/// quiet test) comes out as with the bin-order total, which it is taken for otherwise. The
/// ratings depend on the decisions alone, so they are the same to the bit either way.
float totalForDecisions(const Rises& rises) noexcept {
    const float quick = interleavedTotal(rises);
    // A total beyond the floats' range may overflow in one order and not in the other.
    if (!std::isfinite(quick) || nearThreshold(quick, kQuietestTotal) != 0) return binOrderTotal(rises);
    if (quick <= kQuietestTotal) return quick; // every share is 0
    return anyShareNearOnset(rises, 1.0f / quick) ? binOrderTotal(rises) : quick;
}

/// rating <- rating x 0.85 + (0 for an onset, 0.15 otherwise); for one bin or four.
template <typename Value>
inline Value nextRating(Value rating, Value share) noexcept {
    return rating * kDecay + (share > kOnsetShare ? Value{} : Value{} + kSteadyTarget);
}
} // namespace

void BinClassifier::classify(const float* mag) noexcept {
    Rises rises;
    for (int k = 0; k < kBinCount; ++k) rises[k] = rise(mag[k], mPreviousMagnitude[k]);
    const float total = totalForDecisions(rises);
    const float inverse = total > kQuietestTotal ? 1.0f / total : 0.0f;

    float* ratings = mRatings.data();
    for (int k = 0; k < kWholeVectorBins; k += kLanes) {
        store4(ratings + k, nextRating(load4(ratings + k), inverse * load4(rises.data() + k)));
    }
    for (int k = kWholeVectorBins; k < kBinCount; ++k) ratings[k] = nextRating(ratings[k], inverse * rises[k]);
    std::copy_n(mag, kBinCount, mPreviousMagnitude.begin());
}

} // namespace mirel
