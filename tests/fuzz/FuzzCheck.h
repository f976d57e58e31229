// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What the fuzz targets share: the text view of the fuzzer's bytes and a failed property,
// reported and turned into a crash the fuzzer keeps.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace mirel::fuzz {

inline std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Ends the run with `what` when `holds` is false.
inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

/// A reader's error message must be one line.
inline void checkOneLine(std::string_view message) {
    check(message.find('\n') == std::string_view::npos, "the error message is one line");
}

} // namespace mirel::fuzz
