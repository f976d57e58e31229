// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirel::tools {

/// The number the whole text spells ("-6", "+0.5", "1e3"); nothing for anything else:
/// empty text, trailing characters ("-6dB"), spaces, "nan", "inf" or a value out of range.
std::optional<double> parseFiniteNumber(std::string_view text);

/// A whole number spelt in decimal digits only ("512"); nothing for anything else.
std::optional<int64_t> parseWholeNumber(std::string_view text);

/// A short form of `value` for messages and help ("-24", "0.01", "2.5").
std::string formatNumber(double value);

} // namespace mirel::tools
