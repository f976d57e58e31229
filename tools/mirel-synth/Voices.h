// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The instruments of the example phrase. Each adds one note into a loop buffer; times are in
// seconds from the loop's start, pans from 0 (left) to 1 (right). Every voice starts from
// silence with a short fade-in so that nothing clicks where it does not mean to.

#include "mirel-synth/LoopBuffer.h"

#include <cstdint>
#include <span>

namespace mirel::tools {

/// Frequency in hertz of a MIDI note number (69 is A at 440 Hz).
double noteFrequency(int note);

/// A plucked string: bright attack, upper harmonics dying first.
void addPluck(LoopBuffer& loop, double start, double frequency, double amplitude, double pan);
/// A soft, slightly detuned chord that swells in and lingers `length` seconds plus a release.
void addPad(LoopBuffer& loop, double start, double length, std::span<const int> notes, double amplitude);
/// A round bass note of about `length` seconds.
void addBass(LoopBuffer& loop, double start, double length, double frequency, double amplitude);
/// A short falling thump.
void addKick(LoopBuffer& loop, double start, double amplitude);
/// A few milliseconds of bright noise; `seed` picks the noise.
void addClick(LoopBuffer& loop, double start, double amplitude, double pan, uint32_t seed);

} // namespace mirel::tools
