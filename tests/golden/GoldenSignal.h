// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace mirel::golden {

inline constexpr double kGoldenSampleRate = 44100.0;

/// Two channels of equal length.
using Stereo = std::array<std::vector<float>, 2>;

/// The input every golden render starts from: one second of stereo at 44.1 kHz with different
/// content per channel. A chord of steady sines, plucked strings that ring and decay, short
/// noise bursts and single-sample clicks give the modes tones to hold, decays to echo and
/// onsets to classify; a quiet noise bed keeps every bin clearly above rounding noise, so no
/// bin's phase is decided by the last bit of the transform.
///
/// Made only from basic arithmetic, double-precision sines and fixed-seed integer noise, so every
/// machine makes the same samples (another maths library might round a rare sine sample the
/// other way, which the comparison's tolerance absorbs).
Stereo goldenInput();

/// `input` followed by `seconds` of silence in both channels.
Stereo withSilenceAppended(const Stereo& input, double seconds);

} // namespace mirel::golden
