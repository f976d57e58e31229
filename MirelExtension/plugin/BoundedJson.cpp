// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/BoundedJson.h"

#include <string>

namespace mirel {

namespace {
/// Thrown from the parser's callback to stop reading at the first container too deep.
struct NestedTooDeep {};

/// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string withoutLibraryPrefix(const std::string& message) {
    const size_t start = message.find("] ");
    return start == std::string::npos ? message : message.substr(start + 2);
}
} // namespace

template <class JsonType>
JsonType parseBoundedJson(std::string_view text) {
    // The parser keeps its own stack on the heap and tells the callback how many containers
    // are open around each new one: the outermost array or object opens at depth 0.
    using Event = typename JsonType::parse_event_t;
    const auto limitNesting = [](int depth, Event event, JsonType&) {
        const bool opens = event == Event::array_start || event == Event::object_start;
        if (opens && depth >= kMaxJsonNesting) throw NestedTooDeep{};
        return true;
    };
    try {
        return JsonType::parse(text, limitNesting);
    } catch (const NestedTooDeep&) {
        throw JsonReadError("not JSON (nested deeper than " + std::to_string(kMaxJsonNesting) + " levels)");
    } catch (const typename JsonType::exception& error) {
        // A syntax error, or a number beyond the range of a double.
        throw JsonReadError("not JSON (" + withoutLibraryPrefix(error.what()) + ")");
    }
}

template <class JsonType>
std::optional<JsonType> tryParseBoundedJson(std::string_view text) {
    try {
        return parseBoundedJson<JsonType>(text);
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

template nlohmann::json parseBoundedJson<nlohmann::json>(std::string_view);
template nlohmann::ordered_json parseBoundedJson<nlohmann::ordered_json>(std::string_view);
template std::optional<nlohmann::json> tryParseBoundedJson<nlohmann::json>(std::string_view);
template std::optional<nlohmann::ordered_json> tryParseBoundedJson<nlohmann::ordered_json>(std::string_view);

} // namespace mirel
