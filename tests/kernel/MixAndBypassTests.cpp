// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The output stage measured as audio: the dry term and the bypassed signal are exactly as late
// as the wet path, bypass cross-fades without a step, and any aliasing of the host's input and
// output buffers gives the same sound as separate buffers.
#include "support/KernelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <random>

namespace mirel {
namespace {

using test::KernelHarness;

float largestStep(const std::vector<float>& y, size_t from, size_t to) {
    float largest = 0.0f;
    for (size_t n = from + 1; n < to; ++n) largest = std::max(largest, std::fabs(y[n] - y[n - 1]));
    return largest;
}

TEST(Mix, DryAndWetTermsAreEquallyLateAtEveryMix) {
    // Through an unchanged spectrum the wet term is the input 2047 samples late: with the dry
    // term just as late, every mix gives that same signal.
    const auto x = test::noise(12000, 3);
    for (float dryWet : {0.0f, 30.0f, 50.0f, 100.0f}) {
        KernelHarness h;
        test::configureTransparent(h);
        h.set(ParameterAddress::dryWet, dryWet).allocate();
        const auto y = h.runMono(x, 137);
        for (size_t n = 0; n < y.size(); ++n) {
            const float expected = n < size_t(kWetDelaySamples) ? 0.0f : x[n - kWetDelaySamples];
            ASSERT_NEAR(y[n], expected, 2e-6f) << "mix " << dryWet << " sample " << n;
        }
    }
}

TEST(Bypass, GivesTheInputExactlyAsLateAsTheWetPath) {
    const auto x = test::noise(6000, 5);
    KernelHarness h;
    h.set(ParameterAddress::outputGain, -12).set(ParameterAddress::feedback, 90);
    h.kernel.setBypassed(true);
    h.allocate();
    const auto y = h.runMono(x, 100);
    for (size_t n = 0; n < y.size(); ++n) {
        ASSERT_EQ(y[n], n < size_t(kWetDelaySamples) ? 0.0f : x[n - kWetDelaySamples]) << n;
    }
}

/// Renders `x` in calls of `block` frames, bypassing the calls whose index `bypassed` says.
std::vector<float> renderSwitching(KernelHarness& h, const std::vector<float>& x, size_t block,
                                   const std::function<bool(size_t)>& bypassed) {
    std::vector<float> y;
    for (size_t start = 0, call = 0; start < x.size(); start += block, ++call) {
        h.kernel.setBypassed(bypassed(call));
        const std::vector<float> part(x.begin() + long(start), x.begin() + long(std::min(x.size(), start + block)));
        const auto out = h.runMono(part, block);
        y.insert(y.end(), out.begin(), out.end());
    }
    return y;
}

TEST(Bypass, SwitchingMovesNothingInTimeAndNeverSteps) {
    constexpr size_t kBlock = 256;
    const auto x = test::sine(30000, 220.0, 44100.0, 0.5f);
    const auto switching = [](size_t call) { return call % 20 >= 10; }; // on and off every 10 calls

    // A pure dry mix at unity gain is the bypassed signal itself: switching changes no sample.
    {
        KernelHarness plain, switched;
        for (auto* h : {&plain, &switched}) h->set(ParameterAddress::dryWet, 0).allocate();
        EXPECT_EQ(renderSwitching(switched, x, kBlock, switching), plain.runMono(x, kBlock));
    }
    // A wet, delayed mix differs from the bypassed signal; the cross-fade between them adds at
    // most the difference spread over the fade to the steepest step either has on its own.
    KernelHarness processed, bypassed, switched;
    for (auto* h : {&processed, &bypassed, &switched}) {
        h->set(ParameterAddress::dryWet, 100).set(ParameterAddress::feedback, 70);
    }
    bypassed.kernel.setBypassed(true);
    for (auto* h : {&processed, &bypassed, &switched}) h->allocate();
    const auto wet = processed.runMono(x, kBlock);
    const auto dry = bypassed.runMono(x, kBlock);
    const auto y = renderSwitching(switched, x, kBlock, switching);
    float largestDifference = 0.0f;
    for (size_t n = 0; n < y.size(); ++n) largestDifference = std::max(largestDifference, std::fabs(wet[n] - dry[n]));
    const float bound = std::max(largestStep(wet, 0, wet.size()), largestStep(dry, 0, dry.size())) +
                        largestDifference / kBypassFadeSamples + 1e-6f;
    EXPECT_LE(largestStep(y, 0, y.size()), bound);
    EXPECT_GT(largestDifference, 0.1f); // the two signals really differ
}

/// Channel buffers of a stereo render call, and how the host arranged them.
struct Aliasing {
    const char* name;
    int outputOf[2]; // which input buffer each output channel is written into; -1: its own
};

TEST(Aliasing, AnyArrangementOfTheHostsBuffersGivesTheSameSound) {
    constexpr size_t kLength = 9000;
    constexpr size_t kBlock = 300;
    const std::vector<std::vector<float>> input{test::noise(kLength, 11), test::noise(kLength, 12)};
    const Aliasing cases[] = {
        {"in place", {0, 1}},
        {"crossed", {1, 0}},
        {"left output on right input", {1, -1}},
        {"right output on left input", {-1, 0}},
    };
    for (bool initialized : {true, false}) {
        KernelHarness reference(2);
        reference.set(ParameterAddress::dryWet, 60).set(ParameterAddress::feedback, 50);
        if (initialized) reference.allocate();
        const auto expected = reference.run(input, kBlock);
        for (const Aliasing& aliasing : cases) {
            KernelHarness h(2);
            h.set(ParameterAddress::dryWet, 60).set(ParameterAddress::feedback, 50);
            if (initialized) h.allocate();
            std::vector<std::vector<float>> buffers = input;
            std::vector<std::vector<float>> own(2, std::vector<float>(kLength));
            for (size_t start = 0; start < kLength; start += kBlock) {
                const size_t n = std::min(kBlock, kLength - start);
                const float* in[2];
                float* out[2];
                for (int c = 0; c < 2; ++c) {
                    in[c] = buffers[c].data() + start;
                    const int target = aliasing.outputOf[c];
                    out[c] = target < 0 ? own[c].data() + start : buffers[target].data() + start;
                }
                h.kernel.process(std::span<const float* const>(in, 2), std::span<float* const>(out, 2), uint32_t(n));
            }
            for (int c = 0; c < 2; ++c) {
                const int target = aliasing.outputOf[c];
                EXPECT_EQ(target < 0 ? own[c] : buffers[target], expected[c])
                    << aliasing.name << ", channel " << c << (initialized ? "" : ", before allocation");
            }
        }
    }
}

} // namespace
} // namespace mirel
