// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "audiofile/AudioData.h"

namespace mirel::tools {

inline constexpr double kExampleSampleRate = 44100.0;
inline constexpr double kExampleDefaultSeconds = 4.0;

/// Our own example sound: two bars of a chord progression (A minor, F, C, G; 120 BPM at the
/// default length) with a pad, an arpeggio of plucks, a bass note and a kick per chord and a
/// click on every off-beat. Stereo at 44.1 kHz, `seconds` long (the tempo follows), loops
/// seamlessly, the same samples on every call, peaks at -6 dBFS.
AudioData makeExamplePhrase(double seconds);

} // namespace mirel::tools
