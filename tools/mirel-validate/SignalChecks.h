// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Test signals and what the tests check in a plug-in's output.

#include "lv2host/PluginInstance.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace mirel::validate {

using lv2host::Signal;

/// Test inputs have at least one channel: its length is what a plug-in without audio inputs
/// (an instrument or a generator) is run for.
constexpr uint32_t kLeastChannels = 1;

/// Noise from -0.5 to 0.5 in every channel.
Signal noise(uint32_t channels, size_t frames, std::mt19937& random);
Signal silence(uint32_t channels, size_t frames);
/// Frames [from, to) of every channel.
Signal slice(const Signal& signal, size_t from, size_t to);
size_t framesOf(const Signal& signal);
uint32_t framesAt(double seconds, double sampleRate);

struct SamplePosition {
    uint32_t channel = 0;
    size_t frame = 0;
    float value = 0.0f;
};

/// The first sample that is NaN or infinite, from frame `from` on.
std::optional<SamplePosition> firstNonFinite(const Signal& signal, size_t from = 0);
/// The first sample whose size exceeds `bound`, NaN included.
std::optional<SamplePosition> firstBeyond(const Signal& signal, float bound, size_t from = 0);
/// The largest difference between two renders from frame `from` on, and where it is.
SamplePosition largestDifference(const Signal& a, const Signal& b, size_t from = 0);
float peak(const Signal& signal, size_t from = 0);
double rms(const Signal& signal, size_t from = 0);

/// "NaN at frame 1234 of channel 1" and the like, for test lines.
std::string describe(const SamplePosition& position);
/// A short form of a number for test lines ("1e+30", "0.5", "nan").
std::string numberText(double value);

} // namespace mirel::validate
