// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// How the kernel takes parameter values given in the tree's units, and the values it starts
// with: the table's defaults converted the same way.

#include "kernel/KernelConstants.h"
#include "kernel/ParameterTable.h"

#include <cstdint>

namespace mirel {

/// Percent per unit share: the tree shows shares from 0 to 100, the kernel keeps 0 to 1.
inline constexpr float kPercentPerShare = 100.0f;
constexpr float shareOfPercent(float percent) noexcept { return percent / kPercentPerShare; }
constexpr float percentOfShare(float share) noexcept { return share * kPercentPerShare; }

/// A switch is on from this value up.
inline constexpr float kSwitchOnFrom = 0.5f;
constexpr bool switchIsOn(float value) noexcept { return value >= kSwitchOnFrom; }
/// The tree's value of a switch: exactly 1 or 0.
constexpr float switchValue(bool on) noexcept { return on ? 1.0f : 0.0f; }

/// The kernel's starting values, in its own units.
namespace kernel_defaults {

inline constexpr float kInputGainDB = parameterDefault(ParameterAddress::inputGain);
inline constexpr float kOutputGainDB = parameterDefault(ParameterAddress::outputGain);
/// The linear gain of both gains' default, 0 dB (checked below: the power of ten is not known
/// at compile time, so a table default other than 0 dB must be given its gain here).
inline constexpr float kGainLinear = 1.0f;
inline constexpr float kDryWet = shareOfPercent(parameterDefault(ParameterAddress::dryWet));
inline constexpr float kFeedback = shareOfPercent(parameterDefault(ParameterAddress::feedback));
inline constexpr float kLFORate = parameterDefault(ParameterAddress::lfoRate);
inline constexpr float kLFODepth = shareOfPercent(parameterDefault(ParameterAddress::lfoDepth));
inline constexpr bool kTempoSync = switchIsOn(parameterDefault(ParameterAddress::tempoSync));
inline constexpr float kScatterSpeed = shareOfPercent(parameterDefault(ParameterAddress::scatterSpeed));
inline constexpr float kSourceSensitivity = shareOfPercent(parameterDefault(ParameterAddress::sourceSensitivity));
inline constexpr int32_t kMode = static_cast<int32_t>(parameterDefault(ParameterAddress::mode));

static_assert(kInputGainDB == 0.0f && kOutputGainDB == 0.0f,
              "the gains start at 0 dB, a linear gain of kGainLinear");
static_assert(kMode >= 0 && static_cast<float>(kMode) == parameterDefault(ParameterAddress::mode),
              "the mode's default is a whole mode number, the one it rounds to");

} // namespace kernel_defaults

static_assert(parameterEntry(ParameterAddress::mode).minValue == static_cast<float>(SpectralMode::delay) &&
                  parameterEntry(ParameterAddress::mode).maxValue == static_cast<float>(SpectralMode::scatter),
              "the mode's range is the modes' numbers");

} // namespace mirel
