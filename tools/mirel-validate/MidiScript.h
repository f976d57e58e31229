// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The MIDI every render of the validator sends to a plug-in's MIDI inputs: notes on and off,
// a note-off without its note-on, a note-on of velocity 0, pitch bend, controllers and all notes
// off, several of them at the last frame of a 512-frame block. The script is fixed in frames
// since activation, so every block split and every instance hears the same events at the same
// frames; it ends with every note released, well inside the first second.

#include "lv2host/PluginInstance.h"

#include <array>
#include <cstdint>
#include <span>

namespace mirel::validate {

struct MidiMessage {
    uint64_t frame = 0;
    std::array<uint8_t, 3> bytes{};
    uint8_t size = 3;
};

/// The validator's MIDI: `messages` on every MIDI input, in order of their frames.
class MidiScript final : public lv2host::MidiSource {
public:
    MidiScript(lv2host::UridMap& urids, std::span<const MidiMessage> messages);
    void write(LV2_Atom_Forge& forge, uint64_t start, uint32_t frames) const override;

private:
    LV2_URID mMidiEvent;
    std::span<const MidiMessage> mMessages;
};

/// The script of every audio test; its last event is at `kMidiScriptEnd`.
std::span<const MidiMessage> midiTestScript();
constexpr uint64_t kMidiScriptEnd = 22527;

/// One note (middle C at velocity 100) from frame 0, released at `releaseFrame`.
std::array<MidiMessage, 2> oneNote(uint64_t releaseFrame);

} // namespace mirel::validate
