// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Preset names of a given length, such as a user may type, for the views that show them.

#include <cstddef>
#include <string>

namespace mirel::test {

/// A name of `length` characters made of ordinary words.
inline std::string presetNameOfLength(size_t length) {
    static const std::string words = "Slow shimmer over a granular tape wash with frozen bells ";
    std::string name;
    while (name.size() < length) name += words;
    name.resize(length);
    if (!name.empty() && name.back() == ' ') name.back() = 'x';
    return name;
}

/// The longest name the save dialog's field is expected to take.
inline constexpr size_t kLongestPresetName = 110;

} // namespace mirel::test
