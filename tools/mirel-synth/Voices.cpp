// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-synth/Voices.h"

#include <algorithm>
#include <cmath>

namespace mirel::tools {

namespace {
constexpr double kTwoPi = 2.0 * M_PI;

/// Rises from 0 to 1 over `seconds` along half a cosine.
double fadeIn(double t, double seconds) {
    return t >= seconds ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * t / seconds);
}

int64_t frameAt(const LoopBuffer& loop, double seconds) { return std::llround(seconds * loop.sampleRate()); }

/// Calls `sample(t)` for every frame of a sound `length` seconds long from `start` and adds it.
template <typename SampleAt>
void addSound(LoopBuffer& loop, double start, double length, double pan, SampleAt sample) {
    const int64_t first = frameAt(loop, start);
    const int64_t count = std::min(frameAt(loop, length), loop.frameCount());
    for (int64_t i = 0; i < count; ++i) loop.add(first + i, sample(double(i) / loop.sampleRate()), pan);
}

/// A saw-like tone of harmonics that soften above `brightness` hertz.
double softSaw(double frequency, double t, double brightness, double nyquist) {
    double sum = 0.0;
    for (int h = 1; h <= 12 && h * frequency < nyquist; ++h) {
        const double rolloff = 1.0 / (1.0 + std::pow(h * frequency / brightness, 2.0));
        sum += rolloff / h * std::sin(kTwoPi * h * frequency * t + 1.3 * h);
    }
    return sum;
}

/// xorshift32: a fixed, portable noise source.
uint32_t nextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
} // namespace

double noteFrequency(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

void addPluck(LoopBuffer& loop, double start, double frequency, double amplitude, double pan) {
    const double nyquist = loop.sampleRate() / 2.0;
    addSound(loop, start, 1.2, pan, [&](double t) {
        double sum = 0.0;
        for (int h = 1; h <= 8 && h * frequency < nyquist; ++h) {
            sum += std::exp(-t * (3.0 + 4.0 * h)) / h * std::sin(kTwoPi * h * frequency * t);
        }
        return amplitude * fadeIn(t, 0.002) * sum;
    });
}

void addPad(LoopBuffer& loop, double start, double length, std::span<const int> notes, double amplitude) {
    const double release = 0.4 * length;
    const double nyquist = loop.sampleRate() / 2.0;
    auto envelope = [&](double t) {
        const double fadeOut = t <= length ? 1.0 : 1.0 - fadeIn(t - length, release);
        return fadeIn(t, 0.3 * length) * fadeOut;
    };
    for (size_t n = 0; n < notes.size(); ++n) {
        const double frequency = noteFrequency(notes[n]);
        // Two voices a few cents apart, one leaning to each side, give the chord its width.
        for (const double cents : {-5.0, 5.0}) {
            const double detuned = frequency * std::pow(2.0, cents / 1200.0);
            const double pan = cents < 0 ? 0.2 : 0.8;
            addSound(loop, start, length + release, pan, [&](double t) {
                return amplitude * envelope(t) * softSaw(detuned, t, 1500.0, nyquist);
            });
        }
    }
}

void addBass(LoopBuffer& loop, double start, double length, double frequency, double amplitude) {
    addSound(loop, start, length, 0.5, [&](double t) {
        const double tone = std::sin(kTwoPi * frequency * t) + 0.25 * std::sin(kTwoPi * 2.0 * frequency * t);
        const double fadeOut = 1.0 - fadeIn(std::max(0.0, t - 0.9 * length), 0.1 * length);
        return amplitude * fadeIn(t, 0.005) * std::exp(-t / length) * fadeOut * tone;
    });
}

void addKick(LoopBuffer& loop, double start, double amplitude) {
    addSound(loop, start, 0.4, 0.5, [&](double t) {
        // Phase of a sine whose frequency falls from 110 Hz towards 45 Hz.
        const double phase = kTwoPi * (45.0 * t + 65.0 * 0.05 * (1.0 - std::exp(-t / 0.05)));
        return amplitude * fadeIn(t, 0.001) * std::exp(-t / 0.1) * std::sin(phase);
    });
}

void addClick(LoopBuffer& loop, double start, double amplitude, double pan, uint32_t seed) {
    uint32_t state = seed * 2654435761u + 1u;
    double previous = 0.0;
    addSound(loop, start, 0.03, pan, [&](double t) {
        const double noise = double(nextNoise(state)) / 4294967295.0 * 2.0 - 1.0;
        const double bright = noise - previous; // first difference: only the highs remain
        previous = noise;
        return amplitude * fadeIn(t, 0.0005) * std::exp(-t / 0.004) * bright;
    });
}

} // namespace mirel::tools
