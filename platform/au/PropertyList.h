// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

/// A property-list value, as an audio unit's full state and presets are exchanged: a boolean,
/// a number, a string, raw data, an array or a dictionary with string keys.
class PropertyList {
public:
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<std::string, PropertyList>;
    using Data = std::vector<uint8_t>;

    PropertyList() : mValue(Dictionary{}) {}
    PropertyList(bool value) : mValue(value) {}
    PropertyList(int value) : mValue(double(value)) {}
    PropertyList(double value) : mValue(value) {}
    PropertyList(float value) : mValue(double(value)) {}
    PropertyList(const char* value) : mValue(std::string(value)) {}
    PropertyList(std::string value) : mValue(std::move(value)) {}
    PropertyList(Data value) : mValue(std::move(value)) {}
    PropertyList(Array value) : mValue(std::move(value)) {}
    PropertyList(Dictionary value) : mValue(std::move(value)) {}

    bool isBool() const { return std::holds_alternative<bool>(mValue); }
    bool isNumber() const { return std::holds_alternative<double>(mValue); }
    bool isString() const { return std::holds_alternative<std::string>(mValue); }
    bool isData() const { return std::holds_alternative<Data>(mValue); }
    bool isArray() const { return std::holds_alternative<Array>(mValue); }
    bool isDictionary() const { return std::holds_alternative<Dictionary>(mValue); }

    /// Typed access; null when the value has another type.
    const bool* asBool() const { return std::get_if<bool>(&mValue); }
    const double* asNumber() const { return std::get_if<double>(&mValue); }
    const std::string* asString() const { return std::get_if<std::string>(&mValue); }
    const Data* asData() const { return std::get_if<Data>(&mValue); }
    const Array* asArray() const { return std::get_if<Array>(&mValue); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&mValue); }
    Array* asArray() { return std::get_if<Array>(&mValue); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&mValue); }

    /// The entry under `key` of a dictionary; null when absent or not a dictionary.
    const PropertyList* find(const std::string& key) const {
        const Dictionary* dictionary = asDictionary();
        if (dictionary == nullptr) return nullptr;
        const auto it = dictionary->find(key);
        return it == dictionary->end() ? nullptr : &it->second;
    }

    friend bool operator==(const PropertyList&, const PropertyList&) = default;

private:
    std::variant<bool, double, std::string, Data, Array, Dictionary> mValue;
};
