// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// lv2apply, lilv's command-line host, renders a sound file through the bundle in the build
// tree. It offers the plug-in no features, runs it one frame at a time and sets its controls
// before activating it, so the controls must apply from the very first sample.
#include "kernel/KernelConstants.h"
#include "support/PluginHost.h"
#include "lv2/PluginUris.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace mirel::test {
namespace {

/// Interleaved float samples of a sound file.
struct SoundFile {
    int channels = 0;
    std::vector<float> samples;
};

void writeSound(const std::filesystem::path& path, const Signal& signal, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = int(signal.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> interleaved;
    for (size_t i = 0; i < signal[0].size(); ++i) {
        for (const auto& channel : signal) interleaved.push_back(channel[i]);
    }
    sf_writef_float(file, interleaved.data(), sf_count_t(signal[0].size()));
    sf_close(file);
}

SoundFile readSound(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    SoundFile sound;
    if (file == nullptr) return sound;
    sound.channels = info.channels;
    sound.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, sound.samples.data(), info.frames);
    sf_close(file);
    return sound;
}

/// Runs lv2apply with LV2_PATH at the build tree; returns its exit status.
int runLV2Apply(const std::vector<std::string>& arguments) {
    std::vector<std::string> environment{"LV2_PATH=" MIREL_LV2_PATH};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string_view(*variable).rfind("LV2_PATH=", 0) != 0) environment.emplace_back(*variable);
    }
    std::vector<std::string> command{MIREL_LV2APPLY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& text : strings) out.push_back(text.data());
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(command);
    std::vector<char*> envp = pointers(environment);
    pid_t child = 0;
    if (posix_spawn(&child, MIREL_LV2APPLY, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ApplyCase {
    const char* name;
    const char* uri;
    uint32_t channels;
    float dryWet;
    float outputGain;
    float inputGain;
};

void PrintTo(const ApplyCase& value, std::ostream* out) { *out << value.name; }

class LV2Apply : public testing::TestWithParam<ApplyCase> {
protected:
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() /
                    ("mirel-lv2apply-" + std::to_string(getpid()) + "-" + GetParam().name);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

TEST_P(LV2Apply, RendersTheFileWithTheGivenControls) {
    const ApplyCase applied = GetParam();
    const Signal input = noise(applied.channels, 16000, 3); // longer than latency and shortest delay
    writeSound(directory / "in.wav", input, 48000);
    ASSERT_EQ(runLV2Apply({"-i", (directory / "in.wav").string(), "-o", (directory / "out.wav").string(), "-c",
                           "dryWet", std::to_string(applied.dryWet), "-c", "outputGain",
                           std::to_string(applied.outputGain), "-c", "inputGain", std::to_string(applied.inputGain),
                           applied.uri}),
              0);
    const SoundFile output = readSound(directory / "out.wav");
    ASSERT_EQ(output.channels, int(applied.channels));
    ASSERT_EQ(output.samples.size(), input[0].size() * applied.channels);

    const float gain = std::pow(10.0f, applied.outputGain / 20.0f);
    double lateEnergy = 0.0;
    for (size_t i = 0; i < input[0].size(); ++i) {
        for (uint32_t c = 0; c < applied.channels; ++c) {
            const float sample = output.samples[i * applied.channels + c];
            if (applied.dryWet == 0.0f) {
                const float dry = i < size_t(kWetDelaySamples) ? 0.0f : input[c][i - kWetDelaySamples];
                ASSERT_NEAR(sample, dry * gain, 1e-6f) << "frame " << i << " channel " << c;
            } else if (i < size_t(kLatencySamples) - 1) {
                ASSERT_EQ(sample, 0.0f) << "the wet path is silent for 2047 frames; frame " << i;
            } else {
                lateEnergy += double(sample) * sample;
            }
        }
    }
    if (applied.dryWet != 0.0f) {
        EXPECT_GT(lateEnergy, 1.0) << "the wet signal arrives after the latency";
    }
}

INSTANTIATE_TEST_SUITE_P(
    LV2, LV2Apply,
    testing::Values(ApplyCase{"StereoDryIsLateInputTimesOutputGain", lv2::kStereoPluginUri, 2, 0.0f, -6.0f, 0.0f},
                    ApplyCase{"MonoDryIgnoresInputGain", lv2::kMonoPluginUri, 1, 0.0f, 3.0f, -12.0f},
                    ApplyCase{"StereoWetOnlyStartsAfterTheLatency", lv2::kStereoPluginUri, 2, 100.0f, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirel::test
