// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The per-bin routines on every vector path: the same magnitudes on each, phases and their sines
// and cosines within one unit in the last place, and the quick phase wrap equal to
// the step-by-step one, the delay-line read equal to its per-bin definition.
#include "kernel/KernelConstants.h"
#include "kernel/SpectrumRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mirel {
namespace {

// A path the processor lacks runs the baseline: on such a processor its comparison shows nothing.
const VectorPath kPaths[] = {VectorPath::baseline, VectorPath::avx2, VectorPath::avx512};
constexpr int kPathCount = 3;

int64_t ulpsApart(float a, float b) {
    auto ordered = [](float v) {
        int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits < 0 ? -int64_t(bits & INT32_MAX) : int64_t(bits);
    };
    return std::llabs(ordered(a) - ordered(b));
}

float fromBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

float wrappedStepByStep(float acc) {
    while (acc > kPi) acc -= kTwoPi;
    while (acc < -kPi) acc += kTwoPi;
    return acc;
}

/// Spectra of every size, with exact zeros of both signs among them (silence analyses to those).
std::vector<RealFFT::Complex> testSpectrum(uint32_t seed) {
    std::vector<RealFFT::Complex> spectrum(kBinCount);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
    };
    for (auto& bin : spectrum) {
        const float scale = std::pow(10.0f, 6.0f * next());
        bin = {next() * scale, next() * scale};
    }
    const float zeros[][2] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {-1.0f, 0.0f}, {0.0f, -2.0f}};
    for (int i = 0; i < 6; ++i) spectrum[100 + i] = {zeros[i][0], zeros[i][1]};
    return spectrum;
}

TEST(SpectrumRoutines, PolarAndRectangularFormsAreExactOrWithinOneUlpOnEveryPath) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const auto spectrum = testSpectrum(seed);
        std::vector<float> mag[kPathCount], phase[kPathCount];
        std::vector<RealFFT::Complex> back[kPathCount];
        // With unit magnitudes the rectangular form is the cosines and sines themselves.
        const std::vector<float> ones(kBinCount, 1.0f);
        std::vector<RealFFT::Complex> unit(kBinCount);
        for (int p = 0; p < kPathCount; ++p) {
            mag[p].resize(kBinCount);
            phase[p].resize(kBinCount);
            back[p].resize(kBinCount);
            const SpectrumRoutines& routines = spectrumRoutines(kPaths[p]);
            routines.toPolar(spectrum.data(), mag[p].data(), phase[p].data());
            // Every path's rectangular form from the same polar form, the baseline's.
            routines.toRectangular(mag[0].data(), phase[0].data(), back[p].data());
        }
        spectrumRoutines(kPaths[0]).toRectangular(ones.data(), phase[0].data(), unit.data());
        for (int k = 0; k < kBinCount - 1; ++k) {
            const float re = spectrum[k].real();
            const float im = spectrum[k].imag();
            ASSERT_EQ(mag[0][k], std::sqrt(re * re + im * im)) << "bin " << k;
            const float angle = static_cast<float>(std::atan2(double(im), double(re)));
            ASSERT_LE(ulpsApart(phase[0][k], angle), 1) << "bin " << k << ": " << re << ", " << im;
            if (re == 0.0f && im == 0.0f) {
                ASSERT_EQ(std::signbit(phase[0][k]), std::signbit(im)) << "bin " << k;
            }
            const double p = phase[0][k];
            ASSERT_LE(ulpsApart(unit[k].real(), static_cast<float>(std::cos(p))), 1) << "bin " << k;
            ASSERT_LE(ulpsApart(unit[k].imag(), static_cast<float>(std::sin(p))), 1) << "bin " << k;
            ASSERT_EQ(back[0][k], (RealFFT::Complex{mag[0][k] * unit[k].real(), mag[0][k] * unit[k].imag()}))
                << "bin " << k;

            // Magnitudes are the same bits on every path. Phases, sines and cosines may differ
            // from the baseline's by an ulp where the wider paths' fused polynomials round to the
            // other side of a float boundary (an ulp of a sine can make two of its product with
            // the magnitude); the two wider paths agree to the bit.
            for (int p = 1; p < kPathCount; ++p) {
                ASSERT_EQ(std::memcmp(&mag[0][k], &mag[p][k], sizeof(float)), 0) << "path " << p << " bin " << k;
                ASSERT_LE(ulpsApart(phase[0][k], phase[p][k]), 1) << "path " << p << " bin " << k;
                ASSERT_LE(ulpsApart(back[0][k].real(), back[p][k].real()), 2) << "path " << p << " bin " << k;
                ASSERT_LE(ulpsApart(back[0][k].imag(), back[p][k].imag()), 2) << "path " << p << " bin " << k;
            }
            ASSERT_EQ(std::memcmp(&phase[1][k], &phase[2][k], sizeof(float)), 0) << "bin " << k;
            ASSERT_EQ(std::memcmp(&back[1][k], &back[2][k], sizeof(RealFFT::Complex)), 0) << "bin " << k;
        }
    }
}

TEST(SpectrumRoutines, SinesAndCosinesAreWithinOneUlpOverThePhasesTheKernelMakes) {
    // A spread over [-pi, pi] and beyond, and every float near the multiples of pi/4 up to pi,
    // where the reduction to a quarter turn changes quadrant or polynomial.
    std::vector<float> phases;
    for (uint32_t bits = 0; bits <= 0x40A00000u; bits += 4093) { // up to 5
        phases.push_back(fromBits(bits));
        phases.push_back(-fromBits(bits));
    }
    for (int eighth = 1; eighth <= 4; ++eighth) {
        for (float sign : {1.0f, -1.0f}) {
            float below = sign * static_cast<float>(eighth * M_PI / 4.0), above = below;
            for (int i = 0; i < 300; ++i) {
                phases.push_back(below);
                phases.push_back(above);
                below = std::nextafter(below, 0.0f);
                above = std::nextafter(above, sign * INFINITY);
            }
        }
    }
    phases.resize((phases.size() + kBinCount - 1) / kBinCount * kBinCount, 0.0f);
    const std::vector<float> ones(kBinCount, 1.0f);
    std::vector<RealFFT::Complex> unit(kBinCount);
    for (VectorPath path : kPaths) {
        for (size_t start = 0; start < phases.size(); start += kBinCount) {
            const float* phase = phases.data() + start;
            spectrumRoutines(path).toRectangular(ones.data(), phase, unit.data());
            for (int k = 0; k < kBinCount - 1; ++k) {
                const double p = phase[k];
                ASSERT_LE(ulpsApart(unit[k].real(), static_cast<float>(std::cos(p))), 1) << "phase " << p;
                ASSERT_LE(ulpsApart(unit[k].imag(), static_cast<float>(std::sin(p))), 1) << "phase " << p;
            }
        }
    }
}

TEST(SpectrumRoutines, QuickPhaseWrapEqualsTheStepByStepWrap) {
    // Sums up to 2048 (the largest a frozen phase meets): a spread of all of them, and every
    // float near each power of two, where the rounding of a step changes.
    std::vector<float> sums;
    const uint32_t lowest = 0x40000000u; // 2.0
    const uint32_t highest = 0x44FFFFFFu; // just below 2048
    for (uint32_t bits = lowest; bits <= highest; bits += 1999) sums.push_back(fromBits(bits));
    for (int e = 1; e <= 11; ++e) {
        const float power = std::ldexp(1.0f, e);
        float below = power, above = power;
        for (int i = 0; i < 40; ++i) {
            sums.push_back(below);
            sums.push_back(above);
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, INFINITY);
        }
    }
    // Every float within 2 pi above each power of two from 16 on: whichever binade a sum starts
    // in, its wrap passes through these places of the binades below.
    for (int e = 4; e <= 10; ++e) {
        const float power = std::ldexp(1.0f, e);
        for (float x = power; x < power + kTwoPi; x = std::nextafter(x, INFINITY)) sums.push_back(x);
    }
    for (float x : {-kPi, -3.0f, -1.0f, -0.0f, 0.0f, 0.5f, kPi, 3.2f, -3.5f, -100.0f, 2048.0f, 5000.0f, NAN}) {
        sums.push_back(x);
    }
    while (sums.size() % kBinCount != 0) sums.push_back(1.0f);

    for (VectorPath path : kPaths) {
        const SpectrumRoutines& routines = spectrumRoutines(path);
        const std::vector<float> noIncrement(kBinCount, 0.0f);
        for (size_t start = 0; start < sums.size(); start += kBinCount) {
            std::vector<float> acc(sums.begin() + long(start), sums.begin() + long(start + kBinCount));
            routines.advanceWrappedPhases(acc.data(), noIncrement.data());
            for (int k = 0; k < kBinCount; ++k) {
                const float x = sums[start + k];
                const float expected = wrappedStepByStep(x);
                if (std::isnan(expected)) {
                    ASSERT_TRUE(std::isnan(acc[k]));
                } else {
                    ASSERT_EQ(acc[k], expected) << "sum " << x;
                }
            }
        }
    }
}

TEST(SpectrumRoutines, DelayLineReadIsItsPerBinDefinitionOnEveryPath) {
    constexpr size_t kRowValues = size_t(kDelaySlots) * kBinCount;
    std::vector<float> magnitudes(kRowValues), phases(kRowValues);
    uint32_t seed = 5;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (size_t i = 0; i < kRowValues; ++i) {
        magnitudes[i] = next();
        phases[i] = next();
    }
    // Delays that many neighbours share (read as whole rows), delays that step by one hop
    // within eight neighbours (two rows), delays that differ bin by bin (gathered), out-of-range ones, with and without the classifier's scale and LFO offset,
    // and write slots on both sides of the rings' wrap.
    struct Case {
        const char* name;
        float (*delay)(int k, float random);
        bool scaled;
        float lfoHops;
        int32_t writeSlot;
    };
    const Case cases[] = {
        {"a smooth curve", [](int k, float) { return 20.0f + 50.0f * float(k) / kBinCount; }, false, 0.0f, 100},
        {"a smooth curve, swept and scaled", [](int k, float) { return 60.0f - 0.05f * float(k); }, true, -7.3f, 3},
        {"one whole delay", [](int, float) { return 0.0f; }, false, 0.0f, 0},
        {"random delays", [](int, float r) { return 300.0f * r - 20.0f; }, true, 2.5f, 255},
        {"steps every few bins", [](int k, float) { return float(k / 5 % 40) + 0.25f; }, false, 12.0f, 7},
        {"a step after the first of eight bins", [](int k, float) { return float((k + 7) / 8 % 9); }, false, 0.5f, 9},
        {"a step before the last of eight bins", [](int k, float) { return float((k + 1) / 8 % 9); }, false, 0.5f, 9},
        {"steps of one hop across the rings' wrap", [](int k, float) { return float((k + 3) / 8 % 2); }, false, 0.0f, 1},
        {"steps down by one hop", [](int k, float) { return 40.0f - float((k + 5) / 8); }, false, 0.25f, 30},
        {"not finite", [](int k, float) { return k % 3 == 0 ? NAN : k % 3 == 1 ? INFINITY : -INFINITY; }, false, 0.0f, 50},
    };
    for (const Case& c : cases) {
        std::vector<float> hops(kBinCount), scale(kBinCount);
        for (int k = 0; k < kBinCount; ++k) {
            hops[k] = c.delay(k, next());
            scale[k] = 0.1f + 0.9f * next();
        }
        const float* delayScale = c.scaled ? scale.data() : nullptr;
        std::vector<float> expectedMag(kBinCount), expectedPhase(kBinCount);
        for (int k = 0; k < kBinCount; ++k) {
            float d = (c.scaled ? hops[k] * scale[k] : hops[k]) + c.lfoHops;
            d = d > float(kDelaySlots - 1) ? float(kDelaySlots - 1) : d;
            d = d >= 0.0f ? d : 0.0f;
            const int32_t i = int32_t(d);
            const float f = d - float(i);
            const size_t row = size_t((c.writeSlot - i) & (kDelaySlots - 1));
            const size_t olderRow = size_t((c.writeSlot - i - 1) & (kDelaySlots - 1));
            expectedMag[k] = magnitudes[row * kBinCount + k] * (1.0f - f) + magnitudes[olderRow * kBinCount + k] * f;
            expectedPhase[k] = phases[row * kBinCount + k];
        }
        for (VectorPath path : kPaths) {
            std::vector<float> mag(kBinCount), phase(kBinCount);
            spectrumRoutines(path).readDelayLines(magnitudes.data(), phases.data(), c.writeSlot, hops.data(),
                                                  delayScale, c.lfoHops, mag.data(), phase.data());
            for (int k = 0; k < kBinCount; ++k) {
                ASSERT_EQ(mag[k], expectedMag[k]) << c.name << ", path " << int(path) << ", bin " << k;
                ASSERT_EQ(phase[k], expectedPhase[k]) << c.name << ", path " << int(path) << ", bin " << k;
            }
        }
    }
}

} // namespace
} // namespace mirel
