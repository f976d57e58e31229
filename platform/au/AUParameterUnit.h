// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

/// Unit codes of audio-unit parameters; they decide how a value is displayed.
enum class AudioUnitParameterUnit : uint32_t {
    generic = 0,
    indexed = 1,
    boolean = 2,
    percent = 3,
    hertz = 8,
    decibels = 13,
};

using AudioUnitParameterOptions = uint32_t;
inline constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_IsReadable = 0x40000000u;
inline constexpr AudioUnitParameterOptions kAudioUnitParameterFlag_IsWritable = 0x80000000u;
