// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Test sound sources without audio inputs for mirel-validate: a sine generator and a small
// polyphonic sine instrument played by MIDI, each built clean and with a planted fault. Each
// fault is one `if constexpr` on `kVariant`.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

enum class Variant {
    generator,       // a sine, no MIDI
    nanGenerator,    // outputs NaN
    instrument,      // sines played by MIDI
    stuckInstrument, // never releases its notes
    deafInstrument,  // takes no notes: silent whatever it is played
};
constexpr Variant kVariant = Variant::MIREL_SYNTH_VARIANT;
constexpr bool kPlaysMidi =
    kVariant == Variant::instrument || kVariant == Variant::stuckInstrument || kVariant == Variant::deafInstrument;
#define MIREL_SYNTH_TEXT(name) #name
#define MIREL_SYNTH_NAME(name) MIREL_SYNTH_TEXT(name)
constexpr const char* kPluginUri = "http://zvel.audio/lv2/faulty#" MIREL_SYNTH_NAME(MIREL_SYNTH_VARIANT);

enum Port : uint32_t { kOutLeft, kOutRight, kLevel, kMidiIn, kPortCount };

constexpr double kTwoPi = 6.283185307179586;
constexpr double kGeneratorHz = 440.0;
constexpr double kA4Hz = 440.0;
constexpr int kA4Note = 69;
constexpr double kSemitonesPerOctave = 12.0;
constexpr double kBendSemitones = 2.0;
constexpr int kBendCentre = 8192;
constexpr float kLevelMinimum = 0.0f, kLevelMaximum = 1.0f, kLevelStart = 0.5f;
constexpr float kVoiceGain = 0.2f;
constexpr float kVelocityScale = 1.0f / 127.0f;
/// Per-sample approach of a voice's amplitude to its target (about 5 ms).
constexpr float kEnvelopeRate = 0.005f;
/// A released voice below this is silent: it stops before its decay reaches subnormals.
constexpr float kSilentAmplitude = 1e-6f;
constexpr size_t kVoices = 8;
constexpr uint8_t kStatusMask = 0xF0;
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kController = 0xB0, kPitchBend = 0xE0;
constexpr uint8_t kAllSoundOff = 120, kAllNotesOff = 123;

struct Voice {
    int note = -1; // -1: free
    bool held = false;
    double phase = 0.0;
    float amplitude = 0.0f;
    float target = 0.0f;
};

struct Synth {
    double rate = 0.0;
    float* out[2]{};
    const float* level = nullptr;
    const LV2_Atom_Sequence* midi = nullptr;
    LV2_URID midiEvent = 0;
    float lastLevel = kLevelStart;
    double generatorPhase = 0.0;
    double bend = 0.0; // semitones
    std::array<Voice, kVoices> voices{};

    float levelNow() {
        if (level != nullptr && std::isfinite(*level)) lastLevel = std::clamp(*level, kLevelMinimum, kLevelMaximum);
        return lastLevel;
    }

    void noteOn(int note, int velocity) {
        Voice* voice = &voices[0];
        for (Voice& each : voices) {
            if (each.note < 0) {
                voice = &each;
                break;
            }
        }
        *voice = {note, true, 0.0, 0.0f, float(velocity) * kVelocityScale};
    }

    void release(int note) {
        if constexpr (kVariant == Variant::stuckInstrument) return;
        for (Voice& voice : voices) {
            if (voice.note >= 0 && (note < 0 || voice.note == note)) {
                voice.held = false;
                voice.target = 0.0f;
            }
        }
    }

    void take(const uint8_t* bytes, uint32_t size) {
        if (size < 3) return;
        const uint8_t status = bytes[0] & kStatusMask;
        if (status == kNoteOn && bytes[2] > 0 && kVariant != Variant::deafInstrument) noteOn(bytes[1], bytes[2]);
        else if (status == kNoteOn || status == kNoteOff) release(bytes[1]);
        else if (status == kController && (bytes[1] == kAllNotesOff || bytes[1] == kAllSoundOff)) release(-1);
        else if (status == kPitchBend) bend = kBendSemitones * double((bytes[2] << 7 | bytes[1]) - kBendCentre) / kBendCentre;
    }

    float voiceSample(Voice& voice) {
        if (voice.note < 0) return 0.0f;
        voice.amplitude += kEnvelopeRate * (voice.target - voice.amplitude);
        if (!voice.held && voice.amplitude < kSilentAmplitude) {
            voice = Voice{};
            return 0.0f;
        }
        const double hz = kA4Hz * std::pow(2.0, (voice.note - kA4Note + bend) / kSemitonesPerOctave);
        voice.phase = std::fmod(voice.phase + kTwoPi * hz / rate, kTwoPi);
        return voice.amplitude * float(std::sin(voice.phase));
    }

    void render(uint32_t from, uint32_t to, float gain) {
        for (uint32_t i = from; i < to; ++i) {
            float value = 0.0f;
            if constexpr (kPlaysMidi) {
                for (Voice& voice : voices) value += kVoiceGain * voiceSample(voice);
            } else {
                generatorPhase = std::fmod(generatorPhase + kTwoPi * kGeneratorHz / rate, kTwoPi);
                value = float(std::sin(generatorPhase));
                if constexpr (kVariant == Variant::nanGenerator) value = std::nanf("");
            }
            out[0][i] = out[1][i] = gain * value;
        }
    }

    void run(uint32_t frames) {
        const float gain = levelNow();
        uint32_t done = 0;
        if (kPlaysMidi && midi != nullptr) {
            LV2_ATOM_SEQUENCE_FOREACH (midi, event) {
                if (event->body.type != midiEvent) continue;
                const auto at = uint32_t(std::clamp<int64_t>(event->time.frames, done, frames));
                render(done, at, gain);
                done = at;
                take(reinterpret_cast<const uint8_t*>(event + 1), event->body.size);
            }
        }
        render(done, frames, gain);
    }
};

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    const LV2_URID_Map* map = nullptr;
    for (size_t i = 0; features != nullptr && features[i] != nullptr; ++i) {
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0) map = static_cast<const LV2_URID_Map*>(features[i]->data);
    }
    if (map == nullptr) return nullptr;
    auto* synth = new (std::nothrow) Synth;
    if (synth == nullptr) return nullptr;
    synth->rate = rate;
    synth->midiEvent = map->map(map->handle, LV2_MIDI__MidiEvent);
    return synth;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    Synth& synth = *static_cast<Synth*>(handle);
    if (port == kOutLeft || port == kOutRight) synth.out[port] = static_cast<float*>(data);
    if (port == kLevel) synth.level = static_cast<const float*>(data);
    if (port == kMidiIn) synth.midi = static_cast<const LV2_Atom_Sequence*>(data);
}

void activate(LV2_Handle handle) {
    Synth& synth = *static_cast<Synth*>(handle);
    synth.generatorPhase = 0.0;
    synth.bend = 0.0;
    synth.voices = {};
}

void run(LV2_Handle handle, uint32_t frames) { static_cast<Synth*>(handle)->run(frames); }
void deactivate(LV2_Handle) {}
void cleanup(LV2_Handle handle) { delete static_cast<Synth*>(handle); }
const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor{kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup,
                                 extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
