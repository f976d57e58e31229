// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <string>

/// A preset as hosts see it: factory presets have numbers from 0, a host's user presets are
/// negative.
struct AUAudioUnitPreset {
    int64_t number = 0;
    std::string name;
    friend bool operator==(const AUAudioUnitPreset&, const AUAudioUnitPreset&) = default;
};
