// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "FullStateFile.h"

#include "BoundedJson.h"
#include "FiniteFloat.h"
#include "KernelConstants.h"
#include "MirelExtensionAudioUnit.h"
#include "ParameterDescription.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace mirel {

namespace {
/// Members keep the order they were written in, so the file lists them in a fixed order.
using Json = nlohmann::ordered_json;

const char* const kComponentCodeKeys[] = {"type", "subtype", "manufacturer"};

// ---- Numbers ----------------------------------------------------------------------------------

/// The shortest decimal text that reads back as `value` ("0.01", "-3.5").
std::string shortestText(float value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

/// `value` as a JSON number that a reader takes back to the same 32-bit float, in as few digits
/// as possible: whole numbers as integers ("20"), others as the double nearest their shortest
/// float text ("0.01" rather than the widened 0.009999999776482582).
Json floatNumber(float value) {
    if (!std::isfinite(value)) throw std::runtime_error("the state holds a number that is not finite");
    const bool negativeZero = value == 0.0f && std::signbit(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e15f && !negativeZero) return int64_t(value);
    const std::string text = shortestText(value);
    double shortest = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    // Reading the text as a double and then narrowing rounds twice; keep the exact widening
    // in the rare case where that lands on a neighbouring float.
    if (std::bit_cast<uint32_t>(float(shortest)) == std::bit_cast<uint32_t>(value)) return shortest;
    return double(value);
}

// ---- Writing ----------------------------------------------------------------------------------

/// Pretty text in which the top level and its members are laid out one entry per line and
/// anything deeper stays on one line: each parameter and each curve point on a line of its own.
void appendText(const Json& value, int depth, std::string& out) {
    if (!value.is_structured() || value.empty()) {
        out += value.dump();
        return;
    }
    const bool laidOut = depth < 2;
    const std::string inner = laidOut ? "\n" + std::string(size_t(depth + 1) * 2, ' ') : "";
    const bool isObject = value.is_object();
    out += isObject ? '{' : '[';
    bool first = true;
    for (const auto& item : value.items()) {
        out += first ? inner : (laidOut ? "," + inner : ", ");
        first = false;
        if (isObject) out += Json(item.key()).dump() + ": ";
        appendText(item.value(), depth + 1, out);
    }
    out += laidOut ? "\n" + std::string(size_t(depth) * 2, ' ') : "";
    out += isObject ? '}' : ']';
}

Json componentJson(const PropertyList& state) {
    Json component = Json::object();
    for (const char* key : kComponentCodeKeys) {
        if (const PropertyList* code = state.find(key); code != nullptr && code->isString()) {
            component[key] = *code->asString();
        }
    }
    if (const PropertyList* version = state.find("version"); version != nullptr && version->isNumber()) {
        component["version"] = floatNumber(float(*version->asNumber()));
    }
    return component;
}

/// The numeric parameters, in the parameter tree's order; any the tree does not know after them.
Json parametersJson(const PropertyList& parameters) {
    Json json = Json::object();
    for (const ParameterSpec* description : parameterSpecs().allParameters()) {
        const PropertyList* value = parameters.find(description->identifier);
        if (value != nullptr && value->isNumber()) json[description->identifier] = floatNumber(float(*value->asNumber()));
    }
    if (const PropertyList::Dictionary* all = parameters.asDictionary()) {
        for (const auto& [identifier, value] : *all) {
            if (!json.contains(identifier) && value.isNumber()) json[identifier] = floatNumber(float(*value.asNumber()));
        }
    }
    return json;
}

/// The points that have both a numeric "freq" and "delay", in order.
Json curveJson(const PropertyList& curve) {
    Json json = Json::array();
    const PropertyList::Array* maps = curve.asArray();
    if (maps == nullptr) return json;
    for (const PropertyList& map : *maps) {
        const PropertyList* freq = map.find("freq");
        const PropertyList* delay = map.find("delay");
        if (freq == nullptr || delay == nullptr || !freq->isNumber() || !delay->isNumber()) continue;
        json.push_back(Json{{"freq", floatNumber(float(*freq->asNumber()))},
                            {"delay", floatNumber(float(*delay->asNumber()))}});
    }
    return json;
}

// ---- Reading ----------------------------------------------------------------------------------

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

/// `text` as a JSON string, so that a key from the document keeps the message on one line.
std::string inQuotes(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void checkFormat(const Json& document) {
    if (!document.is_object()) fail("not a Mirel state: the document is not a JSON object");
    const auto format = document.find("format");
    if (format == document.end() || *format != std::string(kFullStateFormat)) {
        fail("not a Mirel state: \"format\" must be " + inQuotes(kFullStateFormat));
    }
    const auto version = document.find("formatVersion");
    if (version == document.end() || !version->is_number_integer() || version->get<int64_t>() < 1) {
        fail("\"formatVersion\" must be a whole number from 1");
    }
    if (version->get<int64_t>() > kFullStateFormatVersion) {
        fail("format version " + version->dump() + " is newer than this program reads (" +
             std::to_string(kFullStateFormatVersion) + ")");
    }
}

/// A number that fits a 32-bit float; `what` names it in the message otherwise.
float floatValue(const Json& value, const std::string& what) {
    const std::optional<float> number = value.is_number() ? finiteFloat(value.get<double>()) : std::nullopt;
    if (!number) fail(what + " must be a number within the range of a 32-bit float");
    return *number;
}

void readComponent(const Json& component, PropertyList::Dictionary& state) {
    if (!component.is_object()) fail("\"component\" must be an object");
    const AudioComponentDescription& mirel = kMirelComponentDescription;
    const std::array<FourCharCode, 3> codes{mirel.componentType, mirel.componentSubType,
                                            mirel.componentManufacturer};
    for (const auto& [key, value] : component.items()) {
        const auto* code = std::find(std::begin(kComponentCodeKeys), std::end(kComponentCodeKeys), key);
        if (code != std::end(kComponentCodeKeys)) {
            const std::string expected = fourCharString(codes[size_t(code - std::begin(kComponentCodeKeys))]);
            if (value != expected) {
                fail("\"component\" " + inQuotes(key) + " must be " + inQuotes(expected) + " (Mirel's code)");
            }
            state[key] = expected;
        } else if (key == "version") {
            state[key] = double(floatValue(value, "\"component\" \"version\""));
        } else {
            fail("unknown key " + inQuotes(key) + " in \"component\"");
        }
    }
}

PropertyList readParameters(const Json& parameters) {
    if (!parameters.is_object()) fail("\"parameters\" must be an object of numbers by parameter identifier");
    PropertyList::Dictionary values;
    for (const auto& [identifier, value] : parameters.items()) {
        const ParameterSpec* description = parameterSpecs().find(identifier);
        if (description == nullptr) fail("unknown parameter " + inQuotes(identifier) + " in \"parameters\"");
        const std::string what = "parameter " + inQuotes(identifier);
        const float number = floatValue(value, what);
        if (!(number >= description->minValue && number <= description->maxValue)) {
            fail(what + ": " + shortestText(number) + " is outside its range " + shortestText(description->minValue) +
                 " to " + shortestText(description->maxValue));
        }
        values[identifier] = double(number);
    }
    return values;
}

/// The curve's key as the messages quote it.
std::string quotedCurveKey() { return std::string("\"") + kSpectralCurveStateKey + "\""; }

PropertyList readCurvePoint(const Json& point, size_t index) {
    const std::string what = quotedCurveKey() + " point " + std::to_string(index + 1);
    const bool twoMembers = point.is_object() && point.size() == 2 && point.contains("freq") && point.contains("delay");
    if (!twoMembers) fail(what + " must be {\"freq\": HZ, \"delay\": MS} and nothing else");
    const float freq = floatValue(point["freq"], what + " \"freq\"");
    const float delay = floatValue(point["delay"], what + " \"delay\"");
    if (!(freq > 0.0f)) fail(what + ": \"freq\" must be above 0 Hz");
    if (!(delay >= 0.0f && delay <= kCurveDelayCeilingMs)) {
        fail(what + ": \"delay\" must be 0 to " + shortestText(kCurveDelayCeilingMs) + " ms");
    }
    return PropertyList::Dictionary{{"freq", double(freq)}, {"delay", double(delay)}};
}

PropertyList readCurve(const Json& curve) {
    if (!curve.is_array()) fail(quotedCurveKey() + " must be a list of {\"freq\", \"delay\"} points");
    // An empty list leaves the curve as it is; a single point draws no curve at all.
    if (curve.size() == 1 || curve.size() > size_t(kMaxCurvePoints)) {
        fail(quotedCurveKey() + " has " + std::to_string(curve.size()) + (curve.size() == 1 ? " point" : " points") +
             "; it takes none or 2 to " + std::to_string(kMaxCurvePoints));
    }
    PropertyList::Array points;
    for (size_t i = 0; i < curve.size(); ++i) points.push_back(readCurvePoint(curve[i], i));
    return points;
}
} // namespace

std::string fullStateToJSON(const PropertyList& state) {
    Json document = Json::object();
    document["format"] = std::string(kFullStateFormat);
    document["formatVersion"] = kFullStateFormatVersion;
    if (Json component = componentJson(state); !component.empty()) document["component"] = std::move(component);
    if (const PropertyList* parameters = state.find("parameters"); parameters != nullptr && parameters->isDictionary()) {
        document["parameters"] = parametersJson(*parameters);
    }
    if (const PropertyList* curve = state.find(kSpectralCurveStateKey); curve != nullptr && curve->isArray()) {
        document[kSpectralCurveStateKey] = curveJson(*curve);
    }
    std::string text;
    appendText(document, 0, text);
    return text + "\n";
}

PropertyList fullStateFromJSON(std::string_view text) {
    const Json document = parseBoundedJson<Json>(text);
    checkFormat(document);
    PropertyList::Dictionary state;
    for (const auto& [key, value] : document.items()) {
        if (key == "format" || key == "formatVersion") continue;
        if (key == "component") {
            readComponent(value, state);
        } else if (key == "parameters") {
            state[key] = readParameters(value);
        } else if (key == kSpectralCurveStateKey) {
            state[key] = readCurve(value);
        } else {
            fail("unknown key " + inQuotes(key));
        }
    }
    return state;
}

} // namespace mirel
