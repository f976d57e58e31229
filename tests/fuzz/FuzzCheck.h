// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// What the fuzz targets share: the text view of the fuzzer's bytes, the odds of the rarer shapes
// of an input, and a failed property, reported and turned into a crash the fuzzer keeps.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace mirel::fuzz {

inline std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// How often a rarer shape of an input is taken: one time in this many.
inline constexpr uint8_t kSometimes = 4;
inline constexpr uint8_t kRarely = 8;
inline constexpr uint8_t kSeldom = 16;

/// True one time in `times`, as the input's next byte decides.
inline bool oneIn(FuzzedDataProvider& in, uint8_t times) { return in.ConsumeIntegralInRange<uint8_t>(0, times - 1) == 0; }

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
