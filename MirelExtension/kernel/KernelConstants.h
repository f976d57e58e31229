// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

namespace mirel {

/// The fixed signal dimensions of the kernel. None of them is configurable: the frame engine,
/// the delay lines and the published snapshot all assume these sizes.
inline constexpr int kFrameSize = 2048;            ///< FFT size N (log2 N = 11)
inline constexpr int kHopSize = 512;               ///< frames start every H samples; 4 frames overlap
inline constexpr int kBinCount = kFrameSize / 2 + 1; ///< 1025 bins, DC to Nyquist
/// The channels the kernel processes at most (`allocate` limits a larger count to it).
inline constexpr int kMaxKernelChannels = 2;
inline constexpr int kDelaySlots = 256;            ///< per-bin delay line length: delays of 0 to 255 hops
inline constexpr int kMaxCurvePoints = 32;
inline constexpr float kCurveDelayCeilingMs = 2000.0f;
inline constexpr int kWetDelaySamples = kFrameSize - 1; ///< wet path delay of the frame engine
inline constexpr int kLatencySamples = kFrameSize;      ///< latency reported to hosts
inline constexpr double kTailTimeSeconds = 2.5;
/// The sample rate until a host gives one (and the one the editor maps bins to frequencies at).
inline constexpr double kDefaultSampleRate = 44100.0;

/// Gained input samples beyond this magnitude (200 dB above full scale) are no audio: the wet
/// path hears silence instead, so that no transform, delay line or feedback can overflow.
inline constexpr float kLargestWetInput = 1e10f;
/// Length of the cross-fade between the processed and the bypassed signal.
inline constexpr int kBypassFadeSamples = 512;

/// Host tempi the modulation accepts, in beats per minute.
struct TempoRange {
    double lowest;
    double highest;
};
inline constexpr TempoRange kHostTempoRange{0.0, 1000.0};

/// Single-precision constants shared by the modulation and freeze phase arithmetic.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 6.2831855f;

/// `SpectralMode`: the value of the `mode` parameter. Any other value passes the spectrum through.
enum class SpectralMode : int32_t { delay = 0, freeze = 1, scatter = 2 };

} // namespace mirel
