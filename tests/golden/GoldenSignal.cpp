// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "golden/GoldenSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mirel::golden {

namespace {

constexpr double kInputSeconds = 1.0;

struct Sine {
    double frequency;
    float amplitude;
};
struct Pluck {
    double startSeconds;
    double frequency;
    float amplitude;
    uint32_t seed;
};
struct NoiseBurst {
    double startSeconds;
    double seconds;
    float amplitude;
    uint32_t seed;
};
struct Click {
    double atSeconds;
    float amplitude;
};

struct ChannelRecipe {
    std::array<Sine, 3> sines;
    std::array<Pluck, 2> plucks;
    std::array<NoiseBurst, 2> bursts;
    std::array<Click, 2> clicks;
    uint32_t bedSeed;
};

constexpr float kNoiseBedAmplitude = 5e-4f; // about -66 dB

constexpr std::array<ChannelRecipe, 2> kRecipes{{
    {{{{220.0, 0.10f}, {1375.3, 0.05f}, {5210.0, 0.02f}}},
     {{{0.10, 196.0, 0.35f, 11}, {0.55, 293.7, 0.30f, 12}}},
     {{{0.30, 0.030, 0.25f, 21}, {0.72, 0.020, 0.20f, 22}}},
     {{{0.42, 0.60f}, {0.86, -0.45f}}},
     31},
    {{{{330.0, 0.09f}, {2637.0, 0.04f}, {9000.0, 0.015f}}},
     {{{0.20, 146.8, 0.35f, 13}, {0.64, 440.0, 0.25f, 14}}},
     {{{0.12, 0.025, 0.25f, 23}, {0.50, 0.030, 0.20f, 24}}},
     {{{0.37, -0.50f}, {0.93, 0.55f}}},
     32},
}};

/// Fixed 32-bit linear congruential generator: the same noise with every compiler and library.
class IntegerNoise {
public:
    explicit IntegerNoise(uint32_t seed) : mState(seed) {}
    /// Uniform in [-1, 1).
    float next() {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(mState)) * (1.0f / 2147483648.0f);
    }

private:
    uint32_t mState;
};

size_t sampleAt(double seconds) { return static_cast<size_t>(seconds * kGoldenSampleRate); }

void addSine(std::vector<float>& x, const Sine& sine) {
    const double step = 2.0 * M_PI * sine.frequency / kGoldenSampleRate;
    for (size_t n = 0; n < x.size(); ++n) {
        x[n] += sine.amplitude * static_cast<float>(std::sin(step * double(n)));
    }
}

/// A Karplus-Strong string: one period of noise, averaged and slightly damped on every pass,
/// so it starts bright and decays into a soft tone.
void addPluck(std::vector<float>& x, const Pluck& pluck) {
    const size_t period = static_cast<size_t>(kGoldenSampleRate / pluck.frequency + 0.5);
    std::vector<float> string(period);
    IntegerNoise noise(pluck.seed);
    for (float& v : string) v = noise.next();
    for (size_t n = sampleAt(pluck.startSeconds), i = 0; n < x.size(); ++n) {
        const size_t next = (i + 1) % period;
        x[n] += pluck.amplitude * string[i];
        string[i] = 0.498f * (string[i] + string[next]);
        i = next;
    }
}

/// Noise with 64-sample linear fades at both ends.
void addNoiseBurst(std::vector<float>& x, const NoiseBurst& burst) {
    IntegerNoise noise(burst.seed);
    const size_t start = sampleAt(burst.startSeconds);
    const size_t length = sampleAt(burst.seconds);
    for (size_t i = 0; i < length; ++i) {
        const float fade = std::min({1.0f, float(i) / 64.0f, float(length - i) / 64.0f});
        x[start + i] += burst.amplitude * fade * noise.next();
    }
}

void addNoiseBed(std::vector<float>& x, uint32_t seed) {
    IntegerNoise noise(seed);
    for (float& v : x) v += kNoiseBedAmplitude * noise.next();
}

std::vector<float> synthesise(const ChannelRecipe& recipe) {
    std::vector<float> x(sampleAt(kInputSeconds), 0.0f);
    for (const Sine& sine : recipe.sines) addSine(x, sine);
    for (const Pluck& pluck : recipe.plucks) addPluck(x, pluck);
    for (const NoiseBurst& burst : recipe.bursts) addNoiseBurst(x, burst);
    for (const Click& click : recipe.clicks) x[sampleAt(click.atSeconds)] += click.amplitude;
    addNoiseBed(x, recipe.bedSeed);
    return x;
}

} // namespace

Stereo goldenInput() { return {synthesise(kRecipes[0]), synthesise(kRecipes[1])}; }

Stereo withSilenceAppended(const Stereo& input, double seconds) {
    Stereo padded = input;
    for (auto& channel : padded) channel.resize(channel.size() + sampleAt(seconds), 0.0f);
    return padded;
}

} // namespace mirel::golden
