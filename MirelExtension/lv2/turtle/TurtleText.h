// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Small pieces of Turtle text for the generated plug-in descriptions.

#include <string>
#include <string_view>

namespace mirel::lv2::turtle {

/// The licence comment and the prefixes every generated file starts with.
std::string fileHeader(std::string_view purpose);

/// A decimal literal that reads back as exactly `value` ("-24.0", "0.01").
std::string number(float value);

/// A quoted string literal with quotes, backslashes and line breaks escaped.
std::string quoted(std::string_view text);

/// `<uri>`.
std::string iri(std::string_view uri);

/// "Shimmer Wash" -> "shimmer-wash": lower case, runs of other characters as one hyphen.
std::string slug(std::string_view name);

} // namespace mirel::lv2::turtle
