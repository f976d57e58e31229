// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Running the plug-ins as LV2 hosts do: any block length, control values before and during
// playback, the bypass switch, the host's tempo and MIDI on the atom input.
#include "kernel/KernelConstants.h"
#include "plugin/ParameterDescription.h"
#include "support/PluginHost.h"
#include "lv2/PluginUris.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <cmath>
#include <dlfcn.h>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

namespace mirel::test {
namespace {

constexpr uint32_t kLatency = uint32_t(kLatencySamples);

bool allFinite(const Signal& signal) {
    for (const auto& channel : signal) {
        for (const float sample : channel) {
            if (!std::isfinite(sample)) return false;
        }
    }
    return true;
}

/// The input as the dry path delivers it: as late as the wet path, silence before it.
float dryAt(const std::vector<float>& input, size_t frame) {
    return frame < size_t(kWetDelaySamples) ? 0.0f : input[frame - kWetDelaySamples];
}

double energy(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return sum;
}

class Render : public testing::TestWithParam<const char*> {
protected:
    LV2World world;
};

TEST_P(Render, WetSignalArrivesAfterTheLatencyAndLatencyPortReadsIt) {
    PluginHost host(world, GetParam());
    host.set("dryWet", 100.0f);
    const Signal input = noise(host.channels(), 16384);
    const Signal output = host.process(input, 512);

    EXPECT_EQ(host.get("latency"), float(kLatencySamples));
    EXPECT_TRUE(allFinite(output));
    for (uint32_t c = 0; c < host.channels(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(energy(output[c], 0, kLatency - 1), 0.0) << "the wet path is 2047 samples late";
        EXPECT_GT(energy(output[c], kLatency, output[c].size()), 1.0);
    }
    EXPECT_EQ(host.notifyOutput().atom.type, host.urids().map(LV2_ATOM__Sequence));
    EXPECT_EQ(host.notifyOutput().atom.size, sizeof(LV2_Atom_Sequence_Body)) << "an empty sequence";
}

TEST_P(Render, ControlsSetBeforeTheFirstRunApplyFromTheFirstSample) {
    PluginHost host(world, GetParam());
    host.set("dryWet", 0.0f);
    host.set("outputGain", -6.0f);
    host.set("inputGain", 12.0f); // acts on the wet path only
    const Signal input = noise(host.channels(), 6144);
    const Signal output = host.process(input, 256);

    const float gain = std::pow(10.0f, -6.0f / 20.0f);
    for (uint32_t c = 0; c < host.channels(); ++c) {
        for (size_t i = 0; i < input[c].size(); ++i) {
            ASSERT_NEAR(output[c][i], dryAt(input[c], i) * gain, 1e-6f) << "channel " << c << " frame " << i;
        }
    }
}

TEST_P(Render, AfterReactivationTheFirstRunStartsFromTheControlsLikeAFreshInstance) {
    // The deactivate and activate of a restarted playback: the values set before the first run
    // apply from its first sample, as on a new instance, whatever the instance played before.
    const std::vector<std::pair<const char*, float>> earlier{{"dryWet", 100.0f}, {"outputGain", 9.0f}, {"feedback", 90.0f}};
    const std::vector<std::pair<const char*, float>> controls{{"dryWet", 30.0f}, {"outputGain", -6.0f}, {"feedback", 50.0f}};
    PluginHost replayed(world, GetParam());
    for (const auto& [symbol, value] : earlier) replayed.set(symbol, value);
    replayed.process(noise(replayed.channels(), 4096, 3), 512);
    replayed.reactivate();
    PluginHost fresh(world, GetParam());
    for (PluginHost* host : {&replayed, &fresh}) {
        for (const auto& [symbol, value] : controls) host->set(symbol, value);
    }
    const Signal input = noise(fresh.channels(), 8192);
    EXPECT_EQ(replayed.process(input, 256), fresh.process(input, 256));
}

TEST_P(Render, OutOfRangeControlValuesActAsTheEndOfTheirRange) {
    // Before the first run and during playback: the output is the range's end, bit for bit.
    struct Case {
        const char* symbol;
        float first, firstLimit, later, laterLimit;
    };
    const Case cases[] = {
        {"outputGain", 40.0f, 12.0f, -1e30f, -24.0f},
        {"dryWet", 1000.0f, 100.0f, -30.0f, 0.0f},
        {"mode", 7.0f, 2.0f, -3.0f, 0.0f},
        {"lfoRate", 1e30f, 20.0f, -1.0f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto play = [&](float first, float later) {
            PluginHost host(world, GetParam());
            host.set("dryWet", 80.0f);
            host.set("lfoDepth", 60.0f);
            host.set(c.symbol, first);
            std::vector<Signal> output{host.process(noise(host.channels(), 4096, 1), 1024)};
            host.set(c.symbol, later);
            output.push_back(host.process(noise(host.channels(), 4096, 2), 1024));
            return output;
        };
        EXPECT_EQ(play(c.first, c.later), play(c.firstLimit, c.laterLimit));
    }
}

TEST_P(Render, ChangedControlReachesTheKernelDuringPlayback) {
    PluginHost host(world, GetParam());
    host.set("dryWet", 0.0f);
    const Signal input = noise(host.channels(), 20000);
    const Signal before = host.process(input, 512);
    host.set("outputGain", -12.0f);
    const Signal after = host.process(input, 512);

    // The gain glides from 1 to a quarter (smoothed over a few thousand samples); the dry
    // signal is the input 2047 samples late, across the two runs.
    const auto late = [&input](size_t frame) { return input[0][frame - kWetDelaySamples]; };
    EXPECT_NEAR(after[0][1] / input[0][20000 + 1 - kWetDelaySamples], 1.0f, 0.01f);
    EXPECT_NEAR(after[0][19999] / late(19999), std::pow(10.0f, -12.0f / 20.0f), 1e-3f);
    EXPECT_EQ(before[0][19999], late(19999));
}

TEST_P(Render, DisabledPluginPassesInputThroughAsLateAsTheWetPath) {
    PluginHost host(world, GetParam());
    host.set("dryWet", 100.0f);
    host.set("enabled", 0.0f);
    const Signal input = noise(host.channels(), 5000);
    const Signal output = host.process(input, 1000);
    for (uint32_t c = 0; c < host.channels(); ++c) {
        for (size_t i = 0; i < input[c].size(); ++i) ASSERT_EQ(output[c][i], dryAt(input[c], i)) << c << " " << i;
    }
}

TEST_P(Render, RunsOfZeroAndOneFrameWork) {
    PluginHost host(world, GetParam());
    host.set("dryWet", 0.0f);
    host.set("outputGain", -6.0f);
    host.run(0);
    EXPECT_EQ(host.get("latency"), float(kLatencySamples));
    const Signal input = noise(host.channels(), 2112);
    const Signal output = host.process(input, 1);
    EXPECT_NEAR(output[0][2111], dryAt(input[0], 2111) * std::pow(10.0f, -6.0f / 20.0f), 1e-6f);

    // A change made before an empty run still arrives with the next real one.
    host.set("outputGain", 0.0f);
    host.run(0);
    const Signal laterInput = noise(host.channels(), 8000, 7);
    const Signal later = host.process(laterInput, 1);
    EXPECT_NEAR(later[0][7999] / dryAt(laterInput[0], 7999), 1.0f, 1e-3f);
}

TEST_P(Render, HostileControlValuesNeverPoisonTheInstance) {
    // Hosts write raw floats into control ports. Each control takes every hostile value in
    // turn, then its default again: the output stays finite and bounded, and sound goes on.
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 150.0f, -30.0f, 1000.0f};
    constexpr float kLoudestNormalOutput = 10.0f;
    constexpr uint32_t kRunFrames = 1024;
    const Signal input = noise(1, kRunFrames * 4);
    for (const ParameterSpec* parameter : parameterSpecs().allParameters()) {
        SCOPED_TRACE(parameter->identifier);
        PluginHost host(world, GetParam());
        host.set("dryWet", 80.0f);
        host.set("mode", 2.0f);
        const Signal stereoInput(host.channels(), input[0]);
        for (const float value : hostile) {
            host.set(parameter->identifier, value);
            const Signal output = host.process(stereoInput, kRunFrames);
            for (const auto& channel : output) {
                for (const float sample : channel) ASSERT_LT(std::fabs(sample), kLoudestNormalOutput) << value;
            }
        }
        host.set(parameter->identifier, parameter->identifier == "dryWet" ? 80.0f : parameter->defaultValue);
        Signal output;
        for (int i = 0; i < 12; ++i) output = host.process(stereoInput, kRunFrames);
        EXPECT_TRUE(allFinite(output));
        EXPECT_GT(energy(output[0], 0, output[0].size()), 1.0);
    }
}

TEST_P(Render, TheLibraryStaysLoadedOnceAHostLoadedIt) {
    // Unloading would give up the planner memory FFTW keeps for the process's life on every
    // load and unload cycle of a host; staying resident keeps one copy for good.
    const LilvNode* library = lilv_plugin_get_library_uri(world.plugin(GetParam()));
    char* path = lilv_file_uri_parse(lilv_node_as_uri(library), nullptr);
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    dlclose(handle);
    void* stillThere = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stillThere, nullptr) << "unloaded: " << path;
    if (stillThere != nullptr) dlclose(stillThere);
    lilv_free(path);
}

INSTANTIATE_TEST_SUITE_P(LV2, Render, testing::Values(lv2::kStereoPluginUri, lv2::kMonoPluginUri),
                         [](const auto& info) { return std::string(info.index == 0 ? "stereo" : "mono"); });

// ---- Block lengths ------------------------------------------------------------------------------

struct Blocking {
    const char* name;
    uint32_t runFrames;
    HostSettings settings;
};

void PrintTo(const Blocking& blocking, std::ostream* out) { *out << blocking.name; }

class BlockLength : public testing::TestWithParam<Blocking> {};

/// A busy setting: feedback, a deep LFO and most of the wet signal.
Signal renderBusy(LV2World& world, const Blocking& blocking, const Signal& input) {
    PluginHost host(world, lv2::kStereoPluginUri, blocking.settings);
    host.set("dryWet", 80.0f);
    host.set("feedback", 70.0f);
    host.set("lfoDepth", 90.0f);
    host.set("lfoRate", 3.0f);
    host.set("sourceSensitivity", 40.0f);
    return host.process(input, blocking.runFrames);
}

TEST_P(BlockLength, DoesNotChangeASingleSample) {
    LV2World world;
    const Signal input = noise(2, 12288);
    const Signal reference = renderBusy(world, {"reference", 512, {}}, input);
    EXPECT_EQ(renderBusy(world, GetParam(), input), reference);
}

INSTANTIATE_TEST_SUITE_P(
    LV2, BlockLength,
    testing::Values(Blocking{"OneFrame", 1, {}},
                    Blocking{"SeventeenFramesNominal16", 17, {44100.0, std::nullopt, 16}},
                    Blocking{"FiveTwelveFramesMaximum512", 512, {44100.0, 512, std::nullopt}},
                    Blocking{"FourKiBFramesWithoutOptionsSplit", 4096, {}},
                    Blocking{"FourKiBFramesMaximum4096", 4096, {44100.0, 4096, 1024}},
                    Blocking{"FourKiBFramesMaximumTooSmall", 4096, {44100.0, 100, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Tempo and MIDI -----------------------------------------------------------------------------

struct AtomInput {
    const char* name;
    bool tempoSync;
    std::optional<float> tempo;
    bool midi;
    bool changesOutput; // against the same setting with nothing sent
};

void PrintTo(const AtomInput& input, std::ostream* out) { *out << input.name; }

class HostTempoInput : public testing::TestWithParam<AtomInput> {};

Signal renderWithLFO(LV2World& world, const AtomInput& atoms, const Signal& input) {
    PluginHost host(world, lv2::kMonoPluginUri);
    host.set("dryWet", 100.0f);
    host.set("feedback", 60.0f);
    host.set("lfoDepth", 100.0f);
    host.set("lfoRate", 1.0f);
    host.set("tempoSync", atoms.tempoSync ? 1.0f : 0.0f);
    if (atoms.tempo) host.sendTempo(*atoms.tempo);
    if (atoms.midi) host.sendMidiNoteOn();
    return host.process(input, 1024);
}

TEST_P(HostTempoInput, ReachesOnlyTheSyncedLFO) {
    LV2World world;
    const AtomInput atoms = GetParam();
    const Signal input = noise(1, 3 * 44100);
    const Signal silentHost = renderWithLFO(world, {"nothing sent", atoms.tempoSync, {}, false, false}, input);
    const Signal output = renderWithLFO(world, atoms, input);
    EXPECT_EQ(output != silentHost, atoms.changesOutput);
}

INSTANTIATE_TEST_SUITE_P(
    LV2, HostTempoInput,
    testing::Values(AtomInput{"TempoMovesTheSyncedLFO", true, 75.0f, false, true},
                    AtomInput{"TempoLeavesTheFreeLFO", false, 75.0f, false, false},
                    AtomInput{"NoTempoMeansTheDefault120", true, 120.0f, false, false},
                    AtomInput{"MidiIsIgnored", true, std::nullopt, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirel::test
