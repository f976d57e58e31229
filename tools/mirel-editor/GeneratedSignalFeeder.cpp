// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-editor/GeneratedSignalFeeder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace mirel::tools {

namespace {
constexpr double kLoopSeconds = 2.0;
constexpr double kBurstIntervalSeconds = 0.25;
constexpr double kBurstDecaySeconds = 0.03;
constexpr double kToneFrequencies[] = {110.0, 220.0, 330.0, 660.0, 1320.0, 2640.0};

/// Held partials at a moderate level: the steady part of the sound.
float toneAt(double seconds) {
    double sum = 0.0;
    for (const double hertz : kToneFrequencies) sum += std::sin(2.0 * std::numbers::pi * hertz * seconds);
    return float(0.06 * sum);
}

/// Loops of whole burst intervals so that the pattern repeats without a seam.
std::vector<float> makeLoop() {
    const auto frames = size_t(kLoopSeconds * GeneratedSignalFeeder::kSampleRate);
    std::vector<float> loop(frames);
    std::minstd_rand random(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (size_t i = 0; i < frames; ++i) {
        const double seconds = double(i) / GeneratedSignalFeeder::kSampleRate;
        const double sinceBurst = std::fmod(seconds, kBurstIntervalSeconds);
        const float burst = float(0.5 * std::exp(-sinceBurst / kBurstDecaySeconds)) * noise(random);
        loop[i] = toneAt(seconds) + burst;
    }
    return loop;
}
} // namespace

GeneratedSignalFeeder::GeneratedSignalFeeder(MirelExtensionAudioUnit& effect)
    : mEffect(effect),
      mLoop(makeLoop()),
      mDriver(kChannelCount, kMaximumFramesPerCall,
              [this](int64_t start, std::span<float* const> channels, uint32_t frameCount) {
                  copyInput(start, channels, frameCount);
              }) {}

void GeneratedSignalFeeder::copyInput(int64_t start, std::span<float* const> channels, uint32_t frameCount) const {
    const auto loopFrames = int64_t(mLoop.size());
    for (float* destination : channels) {
        for (uint32_t i = 0; i < frameCount; ++i) destination[i] = mLoop[size_t((start + i) % loopFrames)];
    }
}

bool GeneratedSignalFeeder::render(uint32_t frameCount) {
    while (frameCount > 0) {
        const uint32_t callFrames = std::min(frameCount, kMaximumFramesPerCall);
        if (mDriver.render(mEffect.renderBlock(), callFrames) != noErr) return false;
        frameCount -= callFrames;
    }
    return true;
}

} // namespace mirel::tools
