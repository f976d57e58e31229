// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The per-bin routines of `SpectrumRoutines`, written once on the compiler's generic vectors of
// eight floats (eight doubles). Each instruction-set build includes this file into its own
// translation unit, compiled with that set's flags; the compiler lowers the same operations to
// that set's registers (eight floats: two SSE registers or one AVX register). Everything here
// has internal linkage: the builds never share a function.
//
// Single-precision arithmetic is never fused: every product is rounded before it is added (the
// project compiles with -ffp-contract=off), so magnitudes, interpolations and windows are the same
// bits on every path. Only the double-precision polynomials of the phases and their sines and
// cosines use fused multiply-adds where the processor has them (`multiplyAdd`).

#include "kernel/KernelConstants.h"
#include "kernel/SpectrumRoutines.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif


// The vectors never cross a call that is not inlined; the ABI note about passing them is moot.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace mirel {
namespace {

using Floats8 = float __attribute__((vector_size(32)));
using Floats4 = float __attribute__((vector_size(16)));
using Ints8 = int32_t __attribute__((vector_size(32)));
// Phases are computed in double precision, eight lanes at once: one register on AVX-512, two on
// AVX2, four on SSE2.
using Doubles = double __attribute__((vector_size(64)));
using Longs = int64_t __attribute__((vector_size(64)));
constexpr int kLanes = 8;

// ---- Vector helpers --------------------------------------------------------------------------

inline Floats8 load8(const float* p) noexcept {
    Floats8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store8(float* p, Floats8 v) noexcept { std::memcpy(p, &v, sizeof v); }

inline Floats8 broadcast(float value) noexcept { return Floats8{} + value; }

/// True when any lane of the comparison result `mask` is set.
inline bool anyLane(Ints8 mask) noexcept {
#if defined(__AVX__)
    return _mm256_movemask_ps(reinterpret_cast<__m256>(mask)) != 0;
#elif defined(__SSE2__)
    const auto halves = __builtin_shufflevector(mask, mask, 0, 1, 2, 3) | __builtin_shufflevector(mask, mask, 4, 5, 6, 7);
    return _mm_movemask_ps(reinterpret_cast<__m128>(halves)) != 0;
#else
    for (int i = 0; i < kLanes; ++i) {
        if (mask[i] != 0) return true;
    }
    return false;
#endif
}

/// The exact (correctly rounded) square root of every lane.
inline Floats8 squareRoot(Floats8 v) noexcept {
#if defined(__AVX__)
    return reinterpret_cast<Floats8>(_mm256_sqrt_ps(reinterpret_cast<__m256>(v)));
#elif defined(__SSE2__)
    const Floats4 low = __builtin_shufflevector(v, v, 0, 1, 2, 3);
    const Floats4 high = __builtin_shufflevector(v, v, 4, 5, 6, 7);
    const auto rootLow = reinterpret_cast<Floats4>(_mm_sqrt_ps(reinterpret_cast<__m128>(low)));
    const auto rootHigh = reinterpret_cast<Floats4>(_mm_sqrt_ps(reinterpret_cast<__m128>(high)));
    return __builtin_shufflevector(rootLow, rootHigh, 0, 1, 2, 3, 4, 5, 6, 7);
#else
    for (int i = 0; i < kLanes; ++i) v[i] = std::sqrt(v[i]);
    return v;
#endif
}

inline Doubles widen(Floats8 v) noexcept { return __builtin_convertvector(v, Doubles); }

/// Each lane rounded once to single precision.
inline Floats8 narrow(Doubles v) noexcept { return __builtin_convertvector(v, Floats8); }

constexpr int64_t kDoubleSignBit = INT64_MIN;

inline Doubles absolute(Doubles v) noexcept {
    return reinterpret_cast<Doubles>(reinterpret_cast<Longs>(v) & ~kDoubleSignBit);
}

inline Longs signBits(Doubles v) noexcept { return reinterpret_cast<Longs>(v) & kDoubleSignBit; }

// ---- atan2 -----------------------------------------------------------------------------------

// The polynomials here and below are near-minimax fits in the square z of their argument
// (Chebyshev fits, made with mpmath's chebyfit at 50 digits), as short as single precision
// allows: their largest relative errors, with the coefficients rounded to doubles (6.3e-10,
// 4.8e-12 and 6.7e-11), lie at least 90 times below single precision's finest rounding step
// (6e-8). So every float result is within one unit in the last place, and it is the correctly
// rounded one but for values within about 1e-9 (relative) of a rounding boundary.

/// The coefficients of a polynomial in z, constant term first.
template <int count>
struct Polynomial {
    double c[count];
};

/// atan(u) / u for z = u^2 in [0, tan(pi/8)^2]: relative error below 6.3e-10.
constexpr Polynomial<6> kAtanOverU{{0.9999999993712282, -0.33333306893048514, 0.19998183041083206,
                                     -0.14239532669648974, 0.10569828806414448, -0.06026305227658459}};

/// a b + c in double precision: one fused operation, rounded once, where the instruction set has
/// it (AVX2 with FMA, AVX-512); a rounded product and a sum on the baseline. The two differ by
/// about a double's rounding step, which changes the float a phase or sine rounds to only where
/// the double result lies that close to a float rounding boundary: a few values in a billion,
/// and then by one unit in the last place (within the one ulp every path keeps).
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) noexcept {
#if defined(__AVX512F__)
    return reinterpret_cast<Doubles>(_mm512_fmadd_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                                     reinterpret_cast<__m512d>(c)));
#elif defined(__FMA__)
    using Doubles4 = double __attribute__((vector_size(32)));
    const auto fusedHalf = [](Doubles4 x, Doubles4 y, Doubles4 z) {
        return reinterpret_cast<Doubles4>(_mm256_fmadd_pd(reinterpret_cast<__m256d>(x), reinterpret_cast<__m256d>(y),
                                                          reinterpret_cast<__m256d>(z)));
    };
    const Doubles4 low = fusedHalf(__builtin_shufflevector(a, a, 0, 1, 2, 3), __builtin_shufflevector(b, b, 0, 1, 2, 3),
                                   __builtin_shufflevector(c, c, 0, 1, 2, 3));
    const Doubles4 high = fusedHalf(__builtin_shufflevector(a, a, 4, 5, 6, 7), __builtin_shufflevector(b, b, 4, 5, 6, 7),
                                    __builtin_shufflevector(c, c, 4, 5, 6, 7));
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
#else
    return a * b + c;
#endif
}

/// c[0] + z (c[1] + z (c[2] + ...)), from the highest coefficient down.
template <int count>
inline Doubles horner(const Polynomial<count>& polynomial, Doubles z) noexcept {
    // Even and odd coefficients as two independent chains in z^2 (shorter dependency chains).
    const Doubles z2 = z * z;
    Doubles even = Doubles{} + polynomial.c[(count - 1) / 2 * 2];
    Doubles odd = Doubles{} + polynomial.c[(count - 2) / 2 * 2 + 1];
#pragma GCC unroll 16
    for (int n = (count - 1) / 2 * 2 - 2; n >= 0; n -= 2) even = multiplyAdd(even, z2, Doubles{} + polynomial.c[n]);
#pragma GCC unroll 16
    for (int n = (count - 2) / 2 * 2 - 1; n >= 1; n -= 2) odd = multiplyAdd(odd, z2, Doubles{} + polynomial.c[n]);
    return multiplyAdd(z, odd, even);
}

/// offset + atan(u).
inline Doubles offsetPlusAtan(Doubles offset, Doubles u) noexcept { return multiplyAdd(u, horner(kAtanOverU, u * u), offset); }

constexpr double kTanEighthPi = 0.41421356237309504880; // tan(pi/8) = sqrt(2) - 1

/// atan2(y, x) in (-pi, pi], with the signed zeros of the maths library: the angle is folded
/// into [0, pi/2] by the absolute values, brought to |u| <= tan(pi/8) by one of three
/// reductions (offset 0, pi/4 or pi/2), then unfolded by the signs of x and y.
inline Doubles atan2Of(Doubles y, Doubles x) noexcept {
    const Doubles ax = absolute(x);
    const Doubles ay = absolute(y);
    const Longs shallow = ay <= ax * kTanEighthPi; // angle up to pi/8: atan(ay / ax)
    const Longs steep = ax < ay * kTanEighthPi;     // angle above 3 pi/8: pi/2 - atan(ax / ay)
    const Doubles numerator = shallow ? ay : steep ? -ax : ay - ax;
    const Doubles denominator = shallow ? ax : steep ? ay : ay + ax;
    const Doubles offset = shallow ? Doubles{} : steep ? Doubles{} + M_PI_2 : Doubles{} + M_PI_4;
    // Both zero: the angle of the axis, 0, then pi for a negative zero x, as the library gives.
    const Doubles u = denominator == 0.0 ? Doubles{} : numerator / denominator;
    const Doubles folded = offsetPlusAtan(offset, u);
    const Doubles unfoldedX = signBits(x) != 0 ? M_PI - folded : folded;
    return reinterpret_cast<Doubles>(reinterpret_cast<Longs>(unfoldedX) | signBits(y));
}

// ---- sin and cos -----------------------------------------------------------------------------

// Phases beyond this are reduced by the maths library (no phase the kernel makes comes near it):
// up to here the two-part pi/2 below reduces exactly.
constexpr float kLargestQuickPhase = 65536.0f;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts, the first with 33 significant bits, so that q times it is exact.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
// Adding this rounds a double below 2^51 to an integer and leaves the integer in the low bits.
constexpr double kRoundingShift = 0x1.8p52;

/// sin(r) / r for z = r^2 in [0, (pi/4)^2]: relative error below 4.8e-12.
constexpr Polynomial<5> kSinOverR{{0.9999999999956731, -0.16666666631591165, 0.00833332878245888,
                                    -0.000198392022122311, 2.7173456841089953e-06}};
/// cos(r) for z = r^2 in [0, (pi/4)^2]: relative error below 6.7e-11.
constexpr Polynomial<5> kCosine{{0.9999999999524894, -0.4999999961485761, 0.041666616692532826,
                                  -0.0013886617999647076, 2.4379831251175367e-05}};

struct SinCos {
    Doubles sin, cos;
};

inline SinCos sinCosOf(Doubles x) noexcept {
    const Doubles shifted = x * kTwoOverPi + kRoundingShift;
    const Doubles q = shifted - kRoundingShift;
    const Longs quadrant = reinterpret_cast<Longs>(shifted) & 3;
    const Doubles r = (x - q * kHalfPiHigh) - q * kHalfPiLow;
    const Doubles z = r * r;

    const Doubles s = r * horner(kSinOverR, z);
    const Doubles c = horner(kCosine, z);

    const Longs odd = (quadrant & 1) != 0;
    const Doubles sinFolded = odd ? c : s;
    const Doubles cosFolded = odd ? s : c;
    return {(quadrant & 2) != 0 ? -sinFolded : sinFolded, ((quadrant + 1) & 2) != 0 ? -cosFolded : cosFolded};
}

// ---- The routines ----------------------------------------------------------------------------

// Bins 0 ... 1023, a whole number of vectors; the last bin, 1024, is taken on its own (or by the
// caller).
constexpr int kVectorBins = kBinCount - 1;
static_assert(kVectorBins % kLanes == 0);

/// The phases of eight bins of which one has a NaN or infinite part, by the maths library. Out
/// of line and marked rare, so that the vector loop around it keeps its values in registers.
[[gnu::noinline, gnu::cold]] void phasesOneByOne(const RealFFT::Complex* bins, float* phase) noexcept {
    for (int i = 0; i < kLanes; ++i) phase[i] = std::atan2(bins[i].imag(), bins[i].real());
}

/// Eight bins' rectangular form when one phase lies beyond the quick range, by the maths
/// library (out of line and rare, as above).
[[gnu::noinline, gnu::cold]] void rectangularOneByOne(const float* mag, const float* phase,
                                                      RealFFT::Complex* bins) noexcept {
    for (int i = 0; i < kLanes; ++i) bins[i] = {mag[i] * std::cos(phase[i]), mag[i] * std::sin(phase[i])};
}

void toPolar(const RealFFT::Complex* spectrum, float* mag, float* phase) noexcept {
    const float* interleaved = reinterpret_cast<const float*>(spectrum);
    for (int k = 0; k < kVectorBins; k += kLanes) {
        const Floats8 first = load8(interleaved + 2 * k);
        const Floats8 second = load8(interleaved + 2 * k + kLanes);
        const Floats8 re = __builtin_shufflevector(first, second, 0, 2, 4, 6, 8, 10, 12, 14);
        const Floats8 im = __builtin_shufflevector(first, second, 1, 3, 5, 7, 9, 11, 13, 15);
        store8(mag + k, squareRoot(re * re + im * im));

        const Ints8 unusual = ~((re - re == 0.0f) & (im - im == 0.0f)); // NaN or infinite
        if (anyLane(unusual)) {
            phasesOneByOne(spectrum + k, phase + k);
            continue;
        }
        store8(phase + k, narrow(atan2Of(widen(im), widen(re))));
    }
}

void toRectangular(const float* mag, const float* phase, RealFFT::Complex* spectrum) noexcept {
    float* interleaved = reinterpret_cast<float*>(spectrum);
    for (int k = 0; k < kVectorBins; k += kLanes) {
        const Floats8 m = load8(mag + k);
        const Floats8 p = load8(phase + k);
        const Ints8 inRange = (p >= -kLargestQuickPhase) & (p <= kLargestQuickPhase);
        if (anyLane(~inRange)) {
            rectangularOneByOne(mag + k, phase + k, spectrum + k);
            continue;
        }
        const SinCos wide = sinCosOf(widen(p));
        const Floats8 re = m * narrow(wide.cos);
        const Floats8 im = m * narrow(wide.sin);
        store8(interleaved + 2 * k, __builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11));
        store8(interleaved + 2 * k + kLanes, __builtin_shufflevector(re, im, 4, 12, 5, 13, 6, 14, 7, 15));
    }
}

// ---- Phase wrap ------------------------------------------------------------------------------
//
// The reference: while (acc > pi) acc -= 2 pi; while (acc < -pi) acc += 2 pi; every subtraction
// rounded to single precision. Above 16, a subtraction whose result lies in the binade
// [2^e, 2^(e+1)) rounds to that binade's grid 2^(e - 23) the same way every time: the value,
// already on that grid or a coarser one, loses 2 pi rounded to the grid (never a tie there: the
// fraction of 2 pi / grid is 0.75, 0.375, 0.6875, 0.84375, 0.421875, 0.7109375 or 0.85546875).
// So every run of steps with results in one binade subtracts a multiple of that binade's rounded
// 2 pi, exactly, and the wrap takes each run at once:
//  - in the binade the sum starts in, the count of steps follows from the sum's place in it;
//  - every later binade is entered from the one above, at a place within 2 pi of the top of
//    that one: its count (with the step into it) is one of a few, told apart by thresholds.
// Below 16 the reference's own steps run (at most four).

/// The wrap step by step, as the reference: for lanes outside the quick path's range.
inline float wrappedStepByStep(float acc) noexcept {
    while (acc > kPi) acc -= kTwoPi;
    while (acc < -kPi) acc += kTwoPi;
    return acc;
}

constexpr int kFloatFractionBits = 23;
constexpr int32_t kExponentMask = 0x7F800000;
constexpr int32_t kExponentOne = 1 << kFloatFractionBits; // one in the exponent field

/// 2 pi rounded to the grid of binade e (its multiple of 2^(e - 23) nearest to 2 pi).
constexpr double roundedTwoPi(int e) {
    const double grid = double(1u << e) / double(1u << kFloatFractionBits);
    return double(int64_t(double(kTwoPi) / grid + 0.5)) * grid; // never a tie, see above
}

constexpr bool isTie(int e) {
    const double units = double(kTwoPi) / (double(1u << e) / double(1u << kFloatFractionBits));
    return units - double(int64_t(units)) == 0.5;
}

// Accumulators stay in [-pi, pi] and the largest increment, bin 1024's, is 512 pi: sums stay
// below 2048, the top of binade 10.
constexpr float kLargestQuickSum = 2048.0f;
constexpr int kTopBinade = 10;
constexpr int kLowestQuickBinade = 4;
constexpr float kLowestQuickSum = float(1u << kLowestQuickBinade);
// From where binade 4's steps end (below 16 + 2 pi) to at most pi; sums below 16 need three.
constexpr int kStepsBelowLowerBinades = 4;
static_assert(16.0f + kTwoPi - 4.0f * kTwoPi < kPi && 16.0f - 3.0f * kTwoPi < kPi);
static_assert(!isTie(4) && !isTie(5) && !isTie(6) && !isTie(7) && !isTie(8) && !isTie(9) && !isTie(10));

/// From binade e into binade e - 1, for a value z in binade e that the next step leaves
/// (z - 2 pi < 2^e): that step and the ones after it that stay in binade e - 1 each subtract
/// binade e - 1's rounded 2 pi; z takes the fewest such steps, and one more from each threshold
/// it reaches.
struct BinadeDescent {
    float low;              ///< 2^e: values below it are not in binade e
    float thresholds[2];    ///< one more step from each on (2048: never)
    float subtracted[3];    ///< the fewest steps' total, one more step's, two more steps'
};

/// The smallest multiple of `grid` at or above `value` (both positive).
constexpr double ceilToGrid(double value, double grid) {
    const double units = value / grid; // exact: grid is a power of two
    int64_t whole = int64_t(units);
    if (double(whole) < units) ++whole;
    return double(whole) * grid;
}

/// The descent from binade e: the step into binade e - 1 and j more within it are taken when
/// z - step - (j - 1) step - 2 pi >= 2^(e-1), that is when z >= 2^(e-1) + 2 pi + j step.
struct DescentSteps {
    double low, grid, step;
    constexpr DescentSteps(int e)
        : low(double(1u << e)), grid(low / double(1u << kFloatFractionBits)), step(roundedTwoPi(e - 1)) {}
    constexpr double reachedFrom(int j) const { return low / 2.0 + double(kTwoPi) + double(j) * step; }
    /// The steps after the one into binade e - 1 that every z of binade e takes.
    constexpr int fewest() const {
        int j = 0;
        while (reachedFrom(j + 1) <= low) ++j;
        return j;
    }
    constexpr double total(int more) const { return double(1 + fewest() + more) * step; }
    constexpr double highest() const { return ceilToGrid(low + double(kTwoPi), grid) - grid; } // the largest z that leaves
};

constexpr BinadeDescent binadeDescent(int e) {
    const DescentSteps steps(e);
    BinadeDescent d{float(steps.low), {}, {}};
    for (int more = 0; more < 2; ++more) {
        const double threshold = ceilToGrid(steps.reachedFrom(steps.fewest() + 1 + more), steps.grid);
        d.thresholds[more] = threshold <= steps.highest() ? float(threshold) : kLargestQuickSum;
    }
    for (int more = 0; more < 3; ++more) d.subtracted[more] = float(steps.total(more));
    return d;
}

/// True when the descent from binade e is exact: its totals are floats, its thresholds lie on
/// binade e's grid, and no z of the binade reaches a third more step.
constexpr bool descentIsExact(int e) {
    const DescentSteps steps(e);
    const BinadeDescent d = binadeDescent(e);
    bool exact = steps.reachedFrom(steps.fewest() + 3) > steps.highest();
    for (int more = 0; more < 3; ++more) exact &= double(d.subtracted[more]) == steps.total(more);
    for (float t : d.thresholds) exact &= t == kLargestQuickSum || ceilToGrid(double(t), steps.grid) == double(t);
    return exact;
}
static_assert(descentIsExact(5) && descentIsExact(6) && descentIsExact(7) && descentIsExact(8) &&
              descentIsExact(9) && descentIsExact(10));

constexpr auto kDescents = [] {
    struct {
        BinadeDescent from[kTopBinade - kLowestQuickBinade];
    } table{};
    for (int e = kTopBinade; e > kLowestQuickBinade; --e) table.from[kTopBinade - e] = binadeDescent(e);
    return table;
}();

/// Vectors wrapped together: their independent chains of dependent steps interleave.
constexpr int kWrapGroup = 4;
struct WrapGroup {
    Floats8 x[kWrapGroup];
};

/// The steps whose results stay in the binade each lane of `x` starts in (lanes from 16 to
/// 2048; others unchanged): x - n s, with s the binade's rounded 2 pi.
inline Floats8 stepsWithinFirstBinade(Floats8 x) noexcept {
    const Ints8 counted = x >= kLowestQuickSum;
    const Floats8 v = counted ? x : broadcast(kLowestQuickSum);
    const Ints8 lowBits = reinterpret_cast<Ints8>(v) & kExponentMask;
    const Floats8 low = reinterpret_cast<Floats8>(lowBits);
    const Floats8 grid = reinterpret_cast<Floats8>(lowBits - kFloatFractionBits * kExponentOne);
    // 1 / low, exact: the exponent field mirrored around that of 1.
    constexpr int32_t kExponentOfOne = 127;
    const Ints8 inverseLowBits = 2 * kExponentOfOne * kExponentOne - lowBits;
    constexpr float kTwoPiInGridUnitsOfOne = kTwoPi * 0x1p23f;
    const Floats8 units = kTwoPiInGridUnitsOfOne * reinterpret_cast<Floats8>(inverseLowBits); // exact, below 2^22
    // Rounded to the nearest whole number by adding and removing 1.5 x 2^23.
    constexpr float kRoundingShiftF = 0x1.8p23f;
    const Floats8 step = ((units + kRoundingShiftF) - kRoundingShiftF) * grid;
    const Floats8 twoPi = broadcast(kTwoPi);
    // Step i (1-based) stays in the binade when (v - (i - 1) step) - low >= 2 pi, every term
    // exact; call that C(i). The estimate e (at least 1) of the number n of such steps is off by
    // at most one (step differs from 2 pi by far less than a step's share of 1/2048), so
    // n = e - 1 + C(e) + C(e + 1).
    constexpr float kInverseTwoPi = float(1.0 / double(kTwoPi));
    const Floats8 estimate = (v - low - twoPi) * kInverseTwoPi;
    Ints8 e = __builtin_convertvector(estimate, Ints8) + 1;
    e = e < 1 ? Ints8{} + 1 : e;
    const Floats8 ef = __builtin_convertvector(e, Floats8);
    const Ints8 stepE = (v - (ef - 1.0f) * step) - low >= twoPi;
    const Ints8 stepAfterE = (v - ef * step) - low >= twoPi;
    const Ints8 n = e - 1 - stepE - stepAfterE;
    return counted ? v - __builtin_convertvector(n, Floats8) * step : x;
}

inline void wrapQuick(WrapGroup& g) noexcept {
    for (Floats8& x : g.x) x = stepsWithinFirstBinade(x);
#pragma GCC unroll 8
    for (const BinadeDescent& d : kDescents.from) {
        Ints8 reached{};
        for (const Floats8& x : g.x) reached |= x >= d.low;
        if (!anyLane(reached)) continue;
        for (Floats8& x : g.x) {
            const Floats8 subtracted = x >= d.thresholds[1] ? broadcast(d.subtracted[2])
                                       : x >= d.thresholds[0] ? broadcast(d.subtracted[1])
                                                              : broadcast(d.subtracted[0]);
            x = x >= d.low ? x - subtracted : x;
        }
    }
    const Floats8 twoPi = broadcast(kTwoPi);
    for (Floats8& x : g.x) {
        for (int i = 0; i < kStepsBelowLowerBinades; ++i) x = x > kPi ? x - twoPi : x;
    }
}

/// Accumulators plus increments, wrapped; `bins` of them (at most a group's) at `k`.
inline void advanceGroup(float* accumulators, const float* increments, int bins) noexcept {
    float acc[kWrapGroup * kLanes] = {}, inc[kWrapGroup * kLanes] = {};
    std::memcpy(acc, accumulators, bins * sizeof(float));
    std::memcpy(inc, increments, bins * sizeof(float));
    WrapGroup g;
    Ints8 quick = ~Ints8{};
    for (int v = 0; v < kWrapGroup; ++v) {
        g.x[v] = load8(acc + v * kLanes) + load8(inc + v * kLanes);
        quick &= (g.x[v] >= -kPi) & (g.x[v] < kLargestQuickSum); // false for NaN too
    }
    if (anyLane(~quick)) {
        for (int i = 0; i < bins; ++i) accumulators[i] = wrappedStepByStep(acc[i] + inc[i]);
        return;
    }
    wrapQuick(g);
    for (int v = 0; v < kWrapGroup; ++v) store8(acc + v * kLanes, g.x[v]);
    std::memcpy(accumulators, acc, bins * sizeof(float));
}

void advanceWrappedPhases(float* accumulators, const float* increments) noexcept {
    constexpr int kGroupBins = kWrapGroup * kLanes;
    for (int k = 0; k < kBinCount; k += kGroupBins) {
        advanceGroup(accumulators + k, increments + k, std::min(kGroupBins, kBinCount - k));
    }
}

// ---- Delay-line read -------------------------------------------------------------------------

constexpr int32_t kDelaySlotMask = kDelaySlots - 1;
constexpr float kLongestDelayHops = float(kDelaySlots - 1);

/// Bin k's delay in hops, limited to 0 ... 255 (NaN to 0), as one lane or eight.
template <typename Value>
inline Value limitedDelay(Value d) noexcept {
    d = d > kLongestDelayHops ? Value{} + kLongestDelayHops : d;
    return d >= 0.0f ? d : Value{}; // below 0 or NaN
}

inline void readDelayedBin(const float* magnitudes, const float* phases, int32_t writeSlot,
                           const float* binDelayHops, const float* delayScale, float lfoHops, float* outMag,
                           float* outPhase, int k) noexcept {
    const float hops = delayScale != nullptr ? binDelayHops[k] * delayScale[k] : binDelayHops[k];
    float d = hops + lfoHops;
    d = d > kLongestDelayHops ? kLongestDelayHops : d;
    d = d >= 0.0f ? d : 0.0f;
    const int32_t i = static_cast<int32_t>(d);
    const float f = d - static_cast<float>(i);
    const int32_t slot = (writeSlot - i) & kDelaySlotMask;
    const int32_t older = (slot - 1) & kDelaySlotMask;
    const size_t at = size_t(slot) * kBinCount + size_t(k);
    const size_t olderAt = size_t(older) * kBinCount + size_t(k);
    outMag[k] = magnitudes[at] * (1.0f - f) + magnitudes[olderAt] * f;
    outPhase[k] = phases[at];
}

/// How far ahead of the bins being read their rows are fetched into the cache, in bins: the rows
/// were written up to 255 frames ago and have mostly left the nearer caches.
constexpr int kPrefetchBins = 32;

/// The values at `index` in `lines`, gathered lane by lane.
inline Floats8 gatherBins(const float* lines, Ints8 index) noexcept {
#if defined(__AVX2__)
    return reinterpret_cast<Floats8>(_mm256_i32gather_ps(lines, reinterpret_cast<__m256i>(index), sizeof(float)));
#else
    Floats8 v;
    for (int lane = 0; lane < kLanes; ++lane) v[lane] = lines[index[lane]];
    return v;
#endif
}

/// Eight neighbouring bins' reads: their magnitudes (before the interpolation) from the row of
/// their whole delay and the row before it, and their phases from the first.
struct BinReads {
    Floats8 current, older, phase;
};

/// The reads of bins k ... k + 7 whose whole delays in hops are `delays`. The delays are smooth
/// over the bins, so eight neighbours mostly lie in one row, or in two neighbouring rows where
/// the delay steps by one hop within them: then the rows are read as whole vectors and each
/// lane takes its own. Other groups are gathered lane by lane.
inline BinReads readBins(const float* magnitudes, const float* phases, int32_t writeSlot, Ints8 delays, int k) noexcept {
    const int32_t nearest = std::min(delays[0], delays[kLanes - 1]);
    const Ints8 farther = delays != nearest; // lanes one row further back, when the group spans two
    const Ints8 spanned = (delays == nearest) | (delays == nearest + 1);
    const auto rowAt = [k](int32_t slot) { return size_t(slot & kDelaySlotMask) * kBinCount + size_t(k); };
    const int32_t slot = writeSlot - nearest;
    if (!anyLane(~spanned)) {
        const Floats8 first = load8(magnitudes + rowAt(slot));
        const Floats8 second = load8(magnitudes + rowAt(slot - 1));
        const Floats8 firstPhase = load8(phases + rowAt(slot));
        if (!anyLane(farther)) return {first, second, firstPhase};
        const Floats8 third = load8(magnitudes + rowAt(slot - 2));
        const Floats8 secondPhase = load8(phases + rowAt(slot - 1));
        return {farther ? second : first, farther ? third : second, farther ? secondPhase : firstPhase};
    }
    const Ints8 bins = Ints8{0, 1, 2, 3, 4, 5, 6, 7} + k;
    const Ints8 slots = (writeSlot - delays) & kDelaySlotMask;
    const Ints8 at = slots * kBinCount + bins;
    const Ints8 olderAt = ((slots - 1) & kDelaySlotMask) * kBinCount + bins;
    return {gatherBins(magnitudes, at), gatherBins(magnitudes, olderAt), gatherBins(phases, at)};
}

void readDelayLines(const float* magnitudes, const float* phases, int32_t writeSlot, const float* binDelayHops,
                    const float* delayScale, float lfoHops, float* outMag, float* outPhase) noexcept {
    // First every bin's whole delay and fraction, then the reads: the rows are known ahead and
    // fetched early.
    alignas(32) int32_t wholeDelays[kVectorBins];
    alignas(32) float fractions[kVectorBins];
    for (int k = 0; k < kVectorBins; k += kLanes) {
        const Floats8 hops = delayScale != nullptr ? load8(binDelayHops + k) * load8(delayScale + k)
                                                   : load8(binDelayHops + k);
        const Floats8 d = limitedDelay(hops + lfoHops);
        const Ints8 i = __builtin_convertvector(d, Ints8); // truncation: d is not negative
        store8(fractions + k, d - __builtin_convertvector(i, Floats8));
        std::memcpy(wholeDelays + k, &i, sizeof i);
    }

    for (int k = 0; k < kVectorBins; k += kLanes) {
        if (k + kPrefetchBins < kVectorBins) {
            const int ahead = k + kPrefetchBins;
            const size_t row = size_t((writeSlot - wholeDelays[ahead]) & kDelaySlotMask);
            __builtin_prefetch(magnitudes + row * kBinCount + ahead);
            __builtin_prefetch(magnitudes + size_t((row - 1) & kDelaySlotMask) * kBinCount + ahead);
            __builtin_prefetch(phases + row * kBinCount + ahead);
        }
        Ints8 delays;
        std::memcpy(&delays, wholeDelays + k, sizeof delays);
        const Floats8 f = load8(fractions + k);
        const BinReads reads = readBins(magnitudes, phases, writeSlot, delays, k);
        store8(outMag + k, reads.current * (1.0f - f) + reads.older * f);
        store8(outPhase + k, reads.phase);
    }
    for (int k = kVectorBins; k < kBinCount; ++k) {
        readDelayedBin(magnitudes, phases, writeSlot, binDelayHops, delayScale, lfoHops, outMag, outPhase, k);
    }
}

// ---- Scatter's borrowing -------------------------------------------------------------------

inline float borrowedBin(const float* delayed, const int32_t* map, const float* tilt, float share, int k) noexcept {
    return delayed[k] * (1.0f - share) + tilt[k] * (share * delayed[map[k]]);
}

void borrowMagnitudes(const float* delayed, const int32_t* map, const float* tilt, const float* shares, float share,
                      float* out) noexcept {
    for (int k = 0; k < kVectorBins; k += kLanes) {
        // Lane by lane: measured faster here than a gather instruction.
        Floats8 borrowed;
        for (int lane = 0; lane < kLanes; ++lane) borrowed[lane] = delayed[map[k + lane]];
        const Floats8 a = shares != nullptr ? load8(shares + k) : broadcast(share);
        store8(out + k, load8(delayed + k) * (1.0f - a) + load8(tilt + k) * (a * borrowed));
    }
    for (int k = kVectorBins; k < kBinCount; ++k) {
        out[k] = borrowedBin(delayed, map, tilt, shares != nullptr ? shares[k] : share, k);
    }
}

// ---- Windows ---------------------------------------------------------------------------------

void applyWindow(const float* samples, const float* window, float* out, int32_t count) noexcept {
    for (int32_t n = 0; n < count; ++n) out[n] = samples[n] * window[n];
}

void addWindowed(float* accumulator, const float* samples, const float* window, float scale, float gain,
                 int32_t count) noexcept {
    for (int32_t n = 0; n < count; ++n) accumulator[n] = accumulator[n] + ((samples[n] * scale) * window[n]) * gain;
}

constexpr SpectrumRoutines kSpectrumRoutines{toPolar,      toRectangular, advanceWrappedPhases, readDelayLines,
                                             borrowMagnitudes, applyWindow,  addWindowed};

} // namespace
} // namespace mirel

