// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using FourCharCode = uint32_t;

/// Packs four ASCII characters, first character in the high byte ("aufx" -> 0x61756678).
constexpr FourCharCode fourCharCode(std::string_view code) {
    FourCharCode value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(i < code.size() ? code[i] : ' ');
    return value;
}

inline std::string fourCharString(FourCharCode code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[size_t(i)] = static_cast<char>((code >> (8 * (3 - i))) & 0xFF);
    return text;
}

/// What identifies an audio component: its type, subtype and manufacturer codes.
struct AudioComponentDescription {
    FourCharCode componentType = 0;
    FourCharCode componentSubType = 0;
    FourCharCode componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
    friend bool operator==(const AudioComponentDescription&, const AudioComponentDescription&) = default;
};

using AudioComponentInstantiationOptions = uint32_t;
