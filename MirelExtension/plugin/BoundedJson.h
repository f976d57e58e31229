// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Reading JSON that comes from outside the program: a host's saved session, a state file, the
// user's preference store. Such text may be hostile; its nesting is limited while it is read, so
// that no code that walks the value afterwards (conversions, comparisons, destruction) can be
// driven arbitrarily deep. Every failure is one line of text.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace mirel {

/// The deepest nesting of arrays and objects that is read. The program's own documents nest at
/// most four levels deep; the rest is room for hand-edited files.
inline constexpr int kMaxJsonNesting = 32;

/// Why outside text was not read, as one line: "not JSON (parse error at line 1, column 3: ...)",
/// "not JSON (nested deeper than 32 levels)".
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The value of `text`. Throws `JsonReadError` when the text is not JSON (numbers beyond a double
/// included) or nests arrays and objects deeper than `kMaxJsonNesting`. Reading never recurses.
template <class JsonType>
JsonType parseBoundedJson(std::string_view text);

/// The value of `text`; nothing where `parseBoundedJson` throws.
template <class JsonType>
std::optional<JsonType> tryParseBoundedJson(std::string_view text);

extern template nlohmann::json parseBoundedJson<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json parseBoundedJson<nlohmann::ordered_json>(std::string_view);
extern template std::optional<nlohmann::json> tryParseBoundedJson<nlohmann::json>(std::string_view);
extern template std::optional<nlohmann::ordered_json> tryParseBoundedJson<nlohmann::ordered_json>(std::string_view);

} // namespace mirel
