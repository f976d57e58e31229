// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/MidiScript.h"

#include <lv2/midi/midi.h>

namespace mirel::validate {

namespace {

constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kModulationWheel = 1;
constexpr uint8_t kVolume = 7;
constexpr uint8_t kAllNotesOff = 123;
constexpr uint8_t kMiddleC = 60;
constexpr uint8_t kVelocity = 100;

// Frames ending in 511 or 1023 are the last frame of a 512-frame block (and of longer ones).
constexpr std::array<MidiMessage, 16> kScript{{
    {0, {kNoteOn, kMiddleC, kVelocity}},
    {511, {kNoteOn, 64, 90}},
    {1000, {kPitchBend, 0x00, 0x50}},
    {2047, {kController, kModulationWheel, 64}},
    {3000, {kController, kVolume, 100}},
    {4095, {kNoteOff, kMiddleC, 64}},
    {5000, {kNoteOff, 72, 0}}, // a note that never started
    {6143, {kNoteOn, 67, 127}},
    {8191, {kPitchBend, 0x7F, 0x7F}},
    {12287, {kNoteOn, 72, 1}},
    {16383, {kNoteOn, 67, 0}}, // velocity 0: a note-off
    {16383, {kPitchBend, 0x00, 0x40}},
    {20479, {kController, kAllNotesOff, 0}},
    // Every note released one by one too, for instruments that ignore all notes off.
    {kMidiScriptEnd, {kNoteOff, 64, 0}},
    {kMidiScriptEnd, {kNoteOff, 72, 0}},
    {kMidiScriptEnd, {kNoteOff, 67, 0}},
}};
static_assert(kScript.back().frame == kMidiScriptEnd);

} // namespace

MidiScript::MidiScript(lv2host::UridMap& urids, std::span<const MidiMessage> messages)
    : mMidiEvent(urids.map(LV2_MIDI__MidiEvent)), mMessages(messages) {}

void MidiScript::write(LV2_Atom_Forge& forge, uint64_t start, uint32_t frames) const {
    for (const MidiMessage& message : mMessages) {
        if (message.frame < start || message.frame >= start + frames) continue;
        lv2_atom_forge_frame_time(&forge, int64_t(message.frame - start));
        lv2_atom_forge_atom(&forge, message.size, mMidiEvent);
        lv2_atom_forge_write(&forge, message.bytes.data(), message.size);
    }
}

std::span<const MidiMessage> midiTestScript() { return kScript; }

std::array<MidiMessage, 2> oneNote(uint64_t releaseFrame) {
    return {{{0, {kNoteOn, kMiddleC, kVelocity}}, {releaseFrame, {kNoteOff, kMiddleC, 0}}}};
}

} // namespace mirel::validate
