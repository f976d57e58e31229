// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "component/ComponentCode.h"

#include <algorithm>

namespace mirel::host {

namespace {
constexpr size_t kCodeBytes = 4;
constexpr unsigned char kFirstNonAsciiByte = 0x80;
} // namespace

std::optional<FourCharCode> componentCode(std::string_view text) {
    const bool oneBytePerCharacter =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < kFirstNonAsciiByte; });
    if (text.size() != kCodeBytes || !oneBytePerCharacter) return std::nullopt;
    return fourCharCode(text);
}

} // namespace mirel::host
