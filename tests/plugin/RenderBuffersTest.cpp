// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The buffers of a render call and the mix written into them: buffer lists longer than the
// channel count, in-place rendering, the dry path's gains, bypass, and stereo against mono.
#include "support/RenderEventList.h"
#include "support/KernelProbe.h"
#include "support/RenderHost.h"
#include "support/RenderRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace mirel::test {
namespace {

constexpr uint32_t kFrames = 512;
constexpr int kCalls = 14; // 7168 frames: long enough for the delayed bins to sound

std::unique_ptr<RenderHost> allocatedHost(int channels) {
    auto host = std::make_unique<RenderHost>(channels);
    host->allocate();
    return host;
}

/// Output buffers that the test owns, each filled with the host's untouched marker.
struct OwnBuffers {
    std::vector<std::vector<float>> storage;
    AudioBufferList list;

    OwnBuffers(uint32_t count, bool withData) : storage(count, std::vector<float>(kFrames, RenderHost::kUntouched)) {
        list.mNumberBuffers = count;
        for (uint32_t b = 0; b < count; ++b) {
            list.mBuffers[b].mDataByteSize = kFrames * sizeof(float);
            list.mBuffers[b].mData = withData ? storage[b].data() : nullptr;
        }
    }
};

class ExtraOutputBuffers : public testing::TestWithParam<int> {};

TEST_P(ExtraOutputBuffers, AreLeftUntouched) {
    const int channels = GetParam();
    constexpr uint32_t kBufferCount = 5;
    auto host = allocatedHost(channels);
    auto reference = allocatedHost(channels);
    Recording expected;
    std::vector<std::vector<float>> rendered(static_cast<size_t>(channels));

    for (int call = 0; call < kCalls; ++call) {
        // A few calls in bypass, whose copy must stop at the channel count too.
        const bool bypassed = call == 3 || call == 4;
        host->kernel.setBypassed(bypassed);
        reference->kernel.setBypassed(bypassed);
        OwnBuffers output(kBufferCount, true);
        ASSERT_EQ(host->render(kFrames, output.list, nullptr), noErr);
        renderInto(*reference, expected, kFrames);
        for (int c = 0; c < channels; ++c) {
            rendered[size_t(c)].insert(rendered[size_t(c)].end(), output.storage[size_t(c)].begin(),
                                       output.storage[size_t(c)].end());
        }
        for (uint32_t b = uint32_t(channels); b < kBufferCount; ++b) {
            for (float sample : output.storage[b]) ASSERT_EQ(sample, RenderHost::kUntouched) << "buffer " << b;
        }
    }
    EXPECT_EQ(firstDifference(Recording{rendered}, expected), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(RenderBuffers, ExtraOutputBuffers, testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Mono" : "Stereo"; });

TEST(RenderBuffers, NullOutputDataRendersInPlaceIntoTheInputBuffers) {
    auto host = allocatedHost(2);
    auto reference = allocatedHost(2);
    Recording expected;
    Recording inPlace{{{}, {}}};

    for (int call = 0; call < kCalls; ++call) {
        OwnBuffers output(2, false);
        ASSERT_EQ(host->render(kFrames, output.list, nullptr), noErr);
        renderInto(*reference, expected, kFrames);
        for (int c = 0; c < 2; ++c) {
            const auto* input = static_cast<const float*>(host->inputBus.storageBufferList.mBuffers[c].mData);
            ASSERT_EQ(output.list.mBuffers[c].mData, input) << "channel " << c;
            inPlace.channels[size_t(c)].insert(inPlace.channels[size_t(c)].end(), input, input + kFrames);
        }
    }
    EXPECT_EQ(firstDifference(inPlace, expected), std::nullopt);
}

struct Gains {
    const char* name;
    float inputDB;
    float outputDB;
};

void PrintTo(const Gains& value, std::ostream* out) { *out << value.name; }

class DryOnlyMix : public testing::TestWithParam<Gains> {};

TEST_P(DryOnlyMix, IsTheRawInputTimesTheOutputGainAsLateAsTheWetPath) {
    const Gains gains = GetParam();
    auto makeHost = [&](float inputDB) {
        auto host = std::make_unique<RenderHost>(2);
        host->set(ParameterAddress::dryWet, 0.0f)
            .set(ParameterAddress::inputGain, inputDB)
            .set(ParameterAddress::outputGain, gains.outputDB)
            .allocate();
        return host;
    };
    auto host = makeHost(gains.inputDB);
    auto unityInput = makeHost(0.0f);
    const int64_t start = host->sampleTime;
    Recording output, unityInputOutput;
    renderCalls(*host, output, kCalls, kFrames);
    renderCalls(*unityInput, unityInputOutput, kCalls, kFrames);

    const double outputGain = std::pow(10.0, gains.outputDB / 20.0);
    for (int c = 0; c < 2; ++c) {
        for (size_t i = 0; i < output.channels[size_t(c)].size(); ++i) {
            const double input = i < size_t(kWetDelaySamples) ? 0.0 : host->sourceAt(c, start + int64_t(i) - kWetDelaySamples);
            const double expected = input * outputGain;
            ASSERT_NEAR(output.channels[size_t(c)][i], expected, 1e-6 * std::fabs(expected)) << "frame " << i;
        }
    }
    EXPECT_EQ(firstDifference(output, unityInputOutput), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(RenderBuffers, DryOnlyMix,
                         testing::Values(Gains{"Unity", 0.0f, 0.0f}, Gains{"LoudInput", 12.0f, 0.0f},
                                         Gains{"QuietInputAndOutput", -20.0f, -6.0f},
                                         Gains{"LoudInputAndOutput", 6.0f, 6.0f}),
                         [](const auto& info) { return info.param.name; });

/// A curve whose points all lie above the highest bin, so that every bin takes its first delay.
std::array<CurvePoint, 2> flatCurve(float delayMs) {
    return {{{30000.0f, delayMs}, {40000.0f, delayMs}}};
}

TEST(RenderBuffers, BypassGivesTheInputAsLateAsTheWetPathWhileTheEffectRunsOn) {
    // The first bypassed call is the cross-fade; after it, the output is the input 2047 samples
    // late. The effect keeps processing (and takes up a new curve), so that leaving bypass
    // continues exactly where a host that never bypassed is, once the fade back is over.
    static_assert(kFrames >= uint32_t(kBypassFadeSamples));
    constexpr int kBypassedCalls = 6;
    auto host = allocatedHost(2);
    auto neverBypassed = allocatedHost(2);
    Recording ignored;
    renderCalls(*host, ignored, 3, kFrames);
    renderCalls(*neverBypassed, ignored, 3, kFrames);

    host->kernel.setBypassed(true);
    for (RenderHost* h : {host.get(), neverBypassed.get()}) h->kernel.publishCurve(flatCurve(50.0f));
    for (int call = 0; call < kBypassedCalls; ++call) {
        const int64_t start = host->sampleTime;
        ASSERT_EQ(host->render(kFrames), noErr);
        renderInto(*neverBypassed, ignored, kFrames);
        if (call == 0) continue;
        for (int c = 0; c < 2; ++c) {
            const auto output = host->output(c, kFrames);
            for (uint32_t i = 0; i < kFrames; ++i) {
                ASSERT_EQ(output[i], host->sourceAt(c, start + i - kWetDelaySamples)) << "call " << call << " frame " << i;
            }
        }
    }
    const std::span<const float> delays = test::KernelProbe::binDelayHops(host->kernel);
    EXPECT_TRUE(std::ranges::equal(delays, test::KernelProbe::binDelayHops(neverBypassed->kernel)));

    host->kernel.setBypassed(false);
    renderInto(*host, ignored, kFrames);
    renderInto(*neverBypassed, ignored, kFrames);
    Recording afterBypass, reference;
    renderCalls(*host, afterBypass, kCalls, kFrames);
    renderCalls(*neverBypassed, reference, kCalls, kFrames);
    EXPECT_EQ(firstDifference(afterBypass, reference), std::nullopt);
}

TEST(RenderBuffers, StereoChannelsGetTheGainsAndMixOfMono) {
    auto stereo = allocatedHost(2);
    stereo->source[1] = stereo->source[0];
    auto mono = allocatedHost(1);
    ASSERT_EQ(mono->source[0], stereo->source[0]);

    Recording stereoOutput, monoOutput;
    for (int call = 0; call < kCalls; ++call) {
        for (RenderHost* host : {stereo.get(), mono.get()}) {
            const int64_t start = host->sampleTime;
            RenderEventList events;
            events.parameter(start + 37, ParameterAddress::inputGain, call % 2 ? 6.0f : -6.0f)
                .parameter(start + 200, ParameterAddress::outputGain, call % 3 ? -3.0f : 3.0f)
                .parameter(start + 411, ParameterAddress::dryWet, float(call * 7 % 100));
            renderInto(*host, host == mono.get() ? monoOutput : stereoOutput, kFrames, events.head());
        }
    }
    EXPECT_EQ(firstDifference(stereoOutput.channels[0], stereoOutput.channels[1]), std::nullopt);
    EXPECT_EQ(firstDifference(stereoOutput.channels[0], monoOutput.channels[0]), std::nullopt);
}

} // namespace
} // namespace mirel::test
