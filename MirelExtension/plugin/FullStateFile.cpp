// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/FullStateFile.h"

#include "plugin/BoundedJson.h"
#include "plugin/CurveCodec.h"
#include "plugin/FiniteFloat.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "plugin/ParameterDescription.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace mirel {

namespace {
const char* const kComponentCodeKeys[] = {"type", "subtype", "manufacturer"};

// ---- Numbers ----------------------------------------------------------------------------------

/// `value` as a JSON number that reads back as the same 32-bit float, in as few digits as possible.
Json floatNumber(float value) {
    std::optional<Json> number = floatToJson(value);
    if (!number) throw std::runtime_error("the state holds a number that is not finite");
    return std::move(*number);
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

/// The curve of the state's entry as the audio unit reads it: the points that have both "freq"
/// and "delay".
Json curveJson(const PropertyList& curve) {
    const std::optional<std::vector<CurvePoint>> points = readCurveEntry(curve, kFullStateCurveRules);
    std::optional<Json> json = points ? curveToJson(*points) : std::nullopt;
    if (!json) throw std::runtime_error("the state holds a number that is not finite");
    return std::move(*json);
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
            fail(what + ": " + shortestFloatText(number) + " is outside its range " +
                 shortestFloatText(description->minValue) + " to " + shortestFloatText(description->maxValue));
        }
        values[identifier] = double(number);
    }
    return values;
}

/// The state file's curve; a refusal names the curve's key.
PropertyList readCurve(const Json& curve) {
    try {
        return curveToStateEntry(kernelPoints(mirel::readCurve(curve, kStateFileCurveRules)));
    } catch (const CurveShapeError& error) {
        fail(std::string("\"") + kSpectralCurveStateKey + "\" " + error.what());
    }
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
