// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-synth/ExamplePhrase.h"

#include "mirel-synth/LoopBuffer.h"
#include "mirel-synth/Voices.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mirel::tools {

namespace {
struct Chord {
    std::array<int, 3> notes; ///< MIDI notes of the pad, lowest first
    int bass;                 ///< MIDI note of the bass
};

constexpr std::array<Chord, 4> kProgression{{
    {{57, 60, 64}, 45}, // A minor
    {{53, 57, 60}, 41}, // F major
    {{55, 60, 64}, 48}, // C major
    {{55, 59, 62}, 43}, // G major
}};
constexpr int kBeatsPerChord = 2;
constexpr int kBeats = kBeatsPerChord * int(kProgression.size());
/// Arpeggio of each chord in eighth notes: indices into its notes, an octave up.
constexpr std::array<int, 4> kArpeggio{0, 1, 2, 1};
constexpr double kPeak = 0.5;

void addChord(LoopBuffer& loop, const Chord& chord, double start, double beat, uint32_t& clickSeed) {
    const double eighth = beat / 2.0;
    addPad(loop, start, kBeatsPerChord * beat, chord.notes, 0.035);
    addBass(loop, start, kBeatsPerChord * beat, noteFrequency(chord.bass), 0.45);
    addKick(loop, start, 0.6);
    for (int step = 0; step < kBeatsPerChord * 2; ++step) {
        const double at = start + step * eighth;
        const int note = chord.notes[size_t(kArpeggio[size_t(step) % kArpeggio.size()])] + 12;
        addPluck(loop, at, noteFrequency(note), 0.3, step % 2 == 0 ? 0.3 : 0.7);
        if (step % 2 == 1) {
            addClick(loop, at, 0.5, clickSeed % 2 == 0 ? 0.35 : 0.65, clickSeed);
            ++clickSeed;
        }
    }
}

std::vector<float> scaled(const std::vector<double>& samples, double gain) {
    std::vector<float> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [gain](double s) { return float(s * gain); });
    return out;
}

double peakOf(const LoopBuffer& loop) {
    double peak = 0.0;
    for (const auto* channel : {&loop.left(), &loop.right()}) {
        for (const double s : *channel) peak = std::max(peak, std::abs(s));
    }
    return peak;
}
} // namespace

AudioData makeExamplePhrase(double seconds) {
    LoopBuffer loop(std::llround(seconds * kExampleSampleRate), kExampleSampleRate);
    const double beat = seconds / kBeats;
    uint32_t clickSeed = 1;
    for (size_t c = 0; c < kProgression.size(); ++c) {
        addChord(loop, kProgression[c], double(c) * kBeatsPerChord * beat, beat, clickSeed);
    }
    const double peak = peakOf(loop);
    const double gain = peak > 0.0 ? kPeak / peak : 0.0;
    AudioData audio;
    audio.sampleRate = kExampleSampleRate;
    audio.channels = {scaled(loop.left(), gain), scaled(loop.right(), gain)};
    return audio;
}

} // namespace mirel::tools
