// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>

/// Status of an audio-unit call: 0 for success, otherwise one of the codes below or a status
/// handed back from the host (for instance by a failed input pull).
using AUAudioUnitStatus = int32_t;
using OSStatus = int32_t;

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
inline constexpr OSStatus kAudioUnitErr_FailedInitialization = -10875;
inline constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
