// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "CurveJson.h"

#include "BoundedJson.h"

#include <nlohmann/json.hpp>

namespace mirel::lv2 {

namespace {
using nlohmann::json;

json toJson(const PropertyList& value) {
    if (const bool* flag = value.asBool()) return *flag;
    // A double's shortest round-trip text: a float widened to double reads back exactly.
    if (const double* number = value.asNumber()) return *number;
    if (const std::string* text = value.asString()) return *text;
    if (const PropertyList::Data* data = value.asData()) return json::binary(*data);
    if (const PropertyList::Array* array = value.asArray()) {
        json out = json::array();
        for (const PropertyList& element : *array) out.push_back(toJson(element));
        return out;
    }
    json out = json::object();
    for (const auto& [key, element] : *value.asDictionary()) out[key] = toJson(element);
    return out;
}

std::optional<PropertyList> fromJson(const json& value) {
    switch (value.type()) {
    case json::value_t::boolean: return PropertyList(value.get<bool>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return PropertyList(value.get<double>());
    case json::value_t::string: return PropertyList(value.get<std::string>());
    case json::value_t::array: {
        PropertyList::Array array;
        for (const json& element : value) {
            auto converted = fromJson(element);
            if (!converted) return std::nullopt;
            array.push_back(std::move(*converted));
        }
        return PropertyList(std::move(array));
    }
    case json::value_t::object: {
        PropertyList::Dictionary dictionary;
        for (const auto& [key, element] : value.items()) {
            auto converted = fromJson(element);
            if (!converted) return std::nullopt;
            dictionary.emplace(key, std::move(*converted));
        }
        return PropertyList(std::move(dictionary));
    }
    default: return std::nullopt; // null, binary, discarded
    }
}
} // namespace

std::string propertyListToJson(const PropertyList& value) {
    return toJson(value).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<PropertyList> propertyListFromJson(std::string_view text) {
    // Bounded nesting keeps the recursion of the conversion (and of the property list's own
    // destruction and comparison) shallow whatever a saved session holds.
    const std::optional<json> parsed = tryParseBoundedJson<json>(text);
    if (!parsed) return std::nullopt;
    return fromJson(*parsed);
}

} // namespace mirel::lv2
