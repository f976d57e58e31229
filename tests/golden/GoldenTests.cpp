// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Golden renders: the generated input through each mode with fixed settings, compared with
// reference renders stored in data/, so that no later change alters the sound unnoticed.
// MIREL_UPDATE_GOLDEN=1 rewrites the references instead (see README.md).
#include "golden/Deviation.h"
#include "golden/GoldenCases.h"
#include "golden/GoldenSignal.h"
#include "golden/OfflineHost.h"
#include "golden/ReferenceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::golden {
namespace {

const Stereo& input() {
    static const Stereo signal = goldenInput();
    return signal;
}

bool updatingReferences() {
    const char* value = std::getenv("MIREL_UPDATE_GOLDEN");
    return value != nullptr && std::string_view(value) == "1";
}

Stereo silenceLike(const Stereo& signal) {
    return {std::vector<float>(signal[0].size()), std::vector<float>(signal[1].size())};
}

bool bitIdentical(const Stereo& a, const Stereo& b) {
    for (int c = 0; c < 2; ++c) {
        if (a[c].size() != b[c].size()) return false;
        if (std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0) return false;
    }
    return true;
}

/// Every non-zero sample moved one unit in the last place, up or down at random: the size of
/// the differences another machine's transform and maths library make inside the kernel.
Stereo nudgedByOneUlp(const Stereo& signal, uint32_t seed) {
    Stereo nudged = signal;
    for (auto& channel : nudged) {
        for (float& x : channel) {
            seed = seed * 1664525u + 1013904223u;
            if (x != 0.0f) x = std::nextafter(x, (seed >> 31) != 0 ? INFINITY : -INFINITY);
        }
    }
    return nudged;
}

Stereo delayedByOneSample(const Stereo& signal) {
    Stereo delayed = signal;
    for (auto& channel : delayed) {
        channel.insert(channel.begin(), 0.0f);
        channel.pop_back();
    }
    return delayed;
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const GoldenCase& golden : goldenCases()) names.push_back(golden.name);
    return names;
}

class GoldenRender : public testing::TestWithParam<std::string> {};

TEST_P(GoldenRender, MatchesTheStoredReference) {
    const GoldenCase golden = goldenCase(GetParam());
    const Stereo render = renderGolden(golden, input(), kReferenceBlockSize);
    const auto path = referencePath(golden.name);

    if (updatingReferences()) {
        writeReference(path, render);
        std::cout << "wrote " << path.string() << '\n';
        return;
    }
    const auto reference = readReference(path);
    ASSERT_TRUE(reference.has_value())
        << path << " is missing or damaged (tests/golden/README.md says how to make it)";
    ASSERT_EQ((*reference)[0].size(), render[0].size()) << "the render's length differs from " << path;
    const Deviation deviation = measureDeviation(render, *reference);
    EXPECT_TRUE(isRoundingNoise(deviation)) << "the " << golden.name << " render differs from " << path
                                            << ": " << deviation;
}

TEST_P(GoldenRender, IsBitIdenticalAcrossInstancesAndHostCallSizes) {
    const GoldenCase golden = goldenCase(GetParam());
    const Stereo padded = withSilenceAppended(input(), golden.tailSeconds);

    // Two instances side by side in one process, called in turn: neither may disturb the other
    // (no shared mutable state) and both must render the same samples.
    Stereo first = silenceLike(padded);
    Stereo second = silenceLike(padded);
    auto hostA = std::make_unique<OfflineHost>(golden);
    auto hostB = std::make_unique<OfflineHost>(golden);
    for (size_t start = 0; start < padded[0].size(); start += kReferenceBlockSize) {
        const auto frames = uint32_t(std::min<size_t>(kReferenceBlockSize, padded[0].size() - start));
        hostA->renderCall(padded, first, start, frames);
        hostB->renderCall(padded, second, start, frames);
    }
    EXPECT_TRUE(bitIdentical(first, second)) << "two instances of the same render differ";

    // A host that cuts the same audio into other call sizes gets the same samples.
    constexpr std::array<uint32_t, 5> kCallSizes{1, 64, 511, 1024, 97};
    Stereo recut = silenceLike(padded);
    auto hostC = std::make_unique<OfflineHost>(golden);
    for (size_t start = 0, call = 0; start < padded[0].size(); ++call) {
        const size_t wanted = kCallSizes[call % kCallSizes.size()];
        const auto frames = uint32_t(std::min(wanted, padded[0].size() - start));
        hostC->renderCall(padded, recut, start, frames);
        start += frames;
    }
    EXPECT_TRUE(bitIdentical(first, recut)) << "the render depends on the host's call sizes";
}

TEST_P(GoldenRender, AgreesOnEveryVectorPath) {
    // The per-bin arithmetic is built once per instruction set and picked by the processor (a
    // path the processor lacks runs the baseline, and its comparison shows nothing). The wider
    // builds fuse the multiply-adds of the phase polynomials: they give the same samples as each
    // other, and the baseline's within rounding noise (in practice mostly the very same).
    const GoldenCase golden = goldenCase(GetParam());
    const Stereo baseline = renderGolden(golden, input(), kReferenceBlockSize, VectorPath::baseline);
    const Stereo avx2 = renderGolden(golden, input(), kReferenceBlockSize, VectorPath::avx2);
    const Stereo avx512 = renderGolden(golden, input(), kReferenceBlockSize, VectorPath::avx512);
    EXPECT_TRUE(bitIdentical(avx2, avx512)) << "the AVX2 and AVX-512 renders differ: " << measureDeviation(avx2, avx512);
    const Deviation deviation = measureDeviation(avx2, baseline);
    EXPECT_TRUE(isRoundingNoise(deviation)) << "the AVX2 render differs from the baseline's: " << deviation;
}

TEST_P(GoldenRender, ToleranceAbsorbsLastBitChangesOfTheInput) {
    const GoldenCase golden = goldenCase(GetParam());
    const Stereo render = renderGolden(golden, input(), kReferenceBlockSize);
    // Pattern 6 also tips one bin of the freeze render's classifier over its onset threshold,
    // the largest effect last-bit noise has on these renders.
    for (const uint32_t seed : {1u, 2u, 6u}) {
        const Stereo nudged = renderGolden(golden, nudgedByOneUlp(input(), seed), kReferenceBlockSize);
        const Deviation deviation = measureDeviation(nudged, render);
        EXPECT_TRUE(isRoundingNoise(deviation)) << "nudge pattern " << seed << ": " << deviation;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenRender, testing::ValuesIn(caseNames()),
                         [](const auto& info) { return info.param; });

/// A small deliberate change of the sound that the comparison must not take for rounding noise.
struct SoundChange {
    std::string label;
    std::string caseName;
    std::function<void(GoldenCase&)> changeSettings;
    std::function<Stereo(const Stereo&)> changeInput = [](const Stereo& x) { return x; };
};

void PrintTo(const SoundChange& change, std::ostream* out) { *out << change.label; }

using A = ParameterAddress;

std::vector<SoundChange> soundChanges() {
    auto set = [](A address, float value) {
        return [=](GoldenCase& golden) { golden = withSetting(golden, address, value); };
    };
    auto same = [](GoldenCase&) {};
    return {
        {"DelayFeedback55To56Percent", "delay", set(A::feedback, 56.0f)},
        {"DelayLFODepth50To51Percent", "delay", set(A::lfoDepth, 51.0f)},
        {"DelayCurvePoint260To262Ms", "delay", [](GoldenCase& g) { g.curve[1].delay = 262.0f; }},
        {"DelayInputOneSampleLate", "delay", same, delayedByOneSample},
        {"FreezeSensitivity35To37Percent", "freeze", [](GoldenCase& g) { g.changes[1].value = 37.0f; }},
        {"FreezeInputOneSampleLate", "freeze", same, delayedByOneSample},
        {"ScatterSpeed90To91Percent", "scatter", set(A::scatterSpeed, 91.0f)},
        {"ScatterFeedback40To41Percent", "scatter", set(A::feedback, 41.0f)},
        {"ScatterTempo132To133Bpm", "scatter", [](GoldenCase& g) { g.hostTempo = 133.0; }},
        {"ScatterInputOneSampleLate", "scatter", same, delayedByOneSample},
    };
}

class GoldenComparison : public testing::TestWithParam<SoundChange> {};

TEST_P(GoldenComparison, DetectsASmallChangeOfTheSound) {
    const SoundChange& change = GetParam();
    GoldenCase changed = goldenCase(change.caseName);
    change.changeSettings(changed);

    const Stereo original = renderGolden(goldenCase(change.caseName), input(), kReferenceBlockSize);
    const Stereo render = renderGolden(changed, change.changeInput(input()), kReferenceBlockSize);
    const Deviation deviation = measureDeviation(render, original);
    EXPECT_FALSE(isRoundingNoise(deviation)) << change.label << " passed as rounding noise: " << deviation;
}

INSTANTIATE_TEST_SUITE_P(Changes, GoldenComparison, testing::ValuesIn(soundChanges()),
                         [](const auto& info) { return info.param.label; });

} // namespace
} // namespace mirel::golden
