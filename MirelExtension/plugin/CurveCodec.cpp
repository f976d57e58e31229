// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/CurveCodec.h"

#include "plugin/BoundedJson.h"
#include "plugin/FiniteFloat.h"
#include "kernel/KernelConstants.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>

namespace mirel {

namespace {

// ---- Numbers ----------------------------------------------------------------------------------

/// Whole numbers below this are written as JSON integers.
constexpr float kLargestWrittenAsInteger = 1e15f;
/// Room for the longest shortest text of a float ("-1.1754944e-38").
constexpr size_t kFloatTextCapacity = 32;

// ---- Reading: one point, whatever document holds it ---------------------------------------

/// One member of a point object as the reader meets it.
struct Member {
    std::string_view key;
    std::optional<double> number;
    std::optional<std::string_view> text;
};
using Members = std::vector<Member>;

std::optional<Members> membersOf(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    Members members;
    for (const auto& [key, value] : element.items()) {
        Member member{key, std::nullopt, std::nullopt};
        if (value.is_number()) member.number = value.get<double>();
        if (value.is_string()) member.text = value.get_ref<const std::string&>();
        members.push_back(member);
    }
    return members;
}

std::optional<Members> membersOf(const PropertyList& element) {
    const PropertyList::Dictionary* map = element.asDictionary();
    if (map == nullptr) return std::nullopt;
    Members members;
    for (const auto& [key, value] : *map) {
        Member member{key, std::nullopt, std::nullopt};
        if (const double* number = value.asNumber()) member.number = *number;
        if (const std::string* text = value.asString()) member.text = *text;
        members.push_back(member);
    }
    return members;
}

[[noreturn]] void refuse(const std::string& message) { throw CurveShapeError(message); }

std::string pointForm(const CurveReadRules& rules) {
    return std::string(rules.idsRequired ? R"({"id": ID, "freq": HZ, "delay": MS})" : R"({"freq": HZ, "delay": MS})") +
           (rules.otherMembers == CurveReadRules::OtherMembers::refused ? " and nothing else" : "");
}

std::string listForm(const CurveReadRules& rules) {
    return rules.idsRequired ? R"({"id", "freq", "delay"})" : R"({"freq", "delay"})";
}

float floatOf(const Member& member, const std::string& what) {
    const std::optional<float> number = member.number ? finiteFloat(*member.number) : std::nullopt;
    if (!number) {
        refuse(what + " \"" + std::string(member.key) + "\" must be a number within the range of a 32-bit float");
    }
    return *number;
}

/// The members a point is made of, and whether it holds others the rules refuse.
struct PointMembers {
    const Member* id = nullptr;
    const Member* freq = nullptr;
    const Member* delay = nullptr;
    bool refusedOthers = false;
};

PointMembers sortMembers(const Members& members, const CurveReadRules& rules, const std::string& what) {
    PointMembers sorted;
    for (const Member& member : members) {
        if (member.key == "freq") sorted.freq = &member;
        else if (member.key == "delay") sorted.delay = &member;
        else if (member.key == "id" && rules.idsRequired) sorted.id = &member;
        else if (rules.otherMembers == CurveReadRules::OtherMembers::refused) sorted.refusedOthers = true;
        else if (rules.otherMembers == CurveReadRules::OtherMembers::numbersOnly) floatOf(member, what);
    }
    // Under "numbers only" a "freq" or "delay" of another type refuses the curve before a
    // point without one of them is skipped.
    if (rules.otherMembers == CurveReadRules::OtherMembers::numbersOnly) {
        if (sorted.freq != nullptr) floatOf(*sorted.freq, what);
        if (sorted.delay != nullptr) floatOf(*sorted.delay, what);
    }
    return sorted;
}

UUID idOf(const Member* member, const std::string& what) {
    const std::optional<UUID> id = member->text ? UUID::parse(*member->text) : std::nullopt;
    if (!id) refuse(what + " \"id\" must be an identifier of 8-4-4-4-12 hexadecimal digits");
    return *id;
}

void checkOnTheAxes(const CurveControlPoint& point, const std::string& what) {
    if (!(point.freq > 0.0f)) refuse(what + ": \"freq\" must be above 0 Hz");
    if (!(point.delay >= 0.0f && point.delay <= kCurveDelayCeilingMs)) {
        refuse(what + ": \"delay\" must be 0 to " + shortestFloatText(kCurveDelayCeilingMs) + " ms");
    }
}

/// The point of element `index`; nothing when the rules leave it out.
std::optional<CurveControlPoint> readPoint(const std::optional<Members>& members, size_t index,
                                           const CurveReadRules& rules) {
    const std::string what = "point " + std::to_string(index + 1);
    if (!members) refuse(what + " must be " + pointForm(rules));
    const PointMembers sorted = sortMembers(*members, rules, what);
    const bool complete = sorted.freq != nullptr && sorted.delay != nullptr && (!rules.idsRequired || sorted.id);
    if (!complete && rules.skipIncompletePoints) return std::nullopt;
    if (!complete || sorted.refusedOthers) refuse(what + " must be " + pointForm(rules));
    CurveControlPoint point;
    if (rules.idsRequired) point.id = idOf(sorted.id, what);
    point.freq = floatOf(*sorted.freq, what);
    point.delay = floatOf(*sorted.delay, what);
    if (rules.onTheAxes) checkOnTheAxes(point, what);
    return point;
}

void checkCount(size_t count) {
    // An empty list leaves the curve as it is; a single point draws no curve at all.
    if (count != 1 && count <= size_t(kMaxCurvePoints)) return;
    refuse("has " + std::to_string(count) + (count == 1 ? " point" : " points") + "; it takes none or 2 to " +
           std::to_string(kMaxCurvePoints));
}

/// The points of a list (a JSON array or a property-list array); no list at all is refused.
template <class List>
std::vector<CurveControlPoint> readElements(const List* elements, const CurveReadRules& rules) {
    if (elements == nullptr) refuse("must be a list of " + listForm(rules) + " points");
    if (rules.onTheAxes) checkCount(elements->size());
    std::vector<CurveControlPoint> points;
    for (size_t i = 0; i < elements->size(); ++i) {
        if (auto point = readPoint(membersOf((*elements)[i]), i, rules)) points.push_back(*point);
    }
    return points;
}

Json pointJson(const Json& freq, const Json& delay) { return Json{{"freq", freq}, {"delay", delay}}; }

} // namespace

// ---- Writing ----------------------------------------------------------------------------------

std::string shortestFloatText(float value) {
    std::array<char, kFloatTextCapacity> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

std::optional<Json> floatToJson(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    const bool negativeZero = value == 0.0f && std::signbit(value);
    if (value == std::trunc(value) && std::fabs(value) < kLargestWrittenAsInteger && !negativeZero) {
        return Json(int64_t(value));
    }
    const std::string text = shortestFloatText(value);
    double shortest = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    // Reading the text as a double and then narrowing rounds twice; keep the exact widening
    // in the rare case where that lands on a neighbouring float.
    if (std::bit_cast<uint32_t>(float(shortest)) == std::bit_cast<uint32_t>(value)) return Json(shortest);
    return Json(double(value));
}

std::optional<Json> toJson(const CurveControlPoint& point) {
    const std::optional<Json> freq = floatToJson(point.freq);
    const std::optional<Json> delay = floatToJson(point.delay);
    if (!freq || !delay) return std::nullopt;
    Json json = Json::object();
    json["id"] = point.id.string();
    json["freq"] = *freq;
    json["delay"] = *delay;
    return json;
}

std::optional<Json> curveToJson(std::span<const CurveControlPoint> points) {
    Json json = Json::array();
    for (const CurveControlPoint& point : points) {
        std::optional<Json> encoded = toJson(point);
        if (!encoded) return std::nullopt;
        json.push_back(std::move(*encoded));
    }
    return json;
}

std::optional<Json> curveToJson(std::span<const CurvePoint> points) {
    Json json = Json::array();
    for (const CurvePoint& point : points) {
        const std::optional<Json> freq = floatToJson(point.freq);
        const std::optional<Json> delay = floatToJson(point.delay);
        if (!freq || !delay) return std::nullopt;
        json.push_back(pointJson(*freq, *delay));
    }
    return json;
}

std::optional<std::string> curveToText(std::span<const CurvePoint> points) {
    const std::optional<Json> json = curveToJson(points);
    if (!json) return std::nullopt;
    return json->dump();
}

PropertyList curveToStateEntry(std::span<const CurvePoint> points) {
    PropertyList::Array maps;
    for (const CurvePoint& point : points) {
        maps.emplace_back(PropertyList::Dictionary{{"freq", double(point.freq)}, {"delay", double(point.delay)}});
    }
    return maps;
}

// ---- Reading ----------------------------------------------------------------------------------

std::vector<CurveControlPoint> readCurve(const Json& curve, const CurveReadRules& rules) {
    return readElements(curve.is_array() ? &curve : nullptr, rules);
}

std::vector<CurveControlPoint> readCurve(const PropertyList& curve, const CurveReadRules& rules) {
    return readElements(curve.asArray(), rules);
}

std::optional<CurveControlPoint> curveControlPointFromJson(const Json& json) {
    try {
        return readPoint(membersOf(json), 0, kPresetCurveRules);
    } catch (const CurveShapeError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<CurvePoint>> readCurveText(std::string_view text, const CurveReadRules& rules) {
    const std::optional<Json> json = tryParseBoundedJson<Json>(text);
    if (!json) return std::nullopt;
    try {
        return kernelPoints(readCurve(*json, rules));
    } catch (const CurveShapeError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<CurvePoint>> readCurveEntry(const PropertyList& entry, const CurveReadRules& rules) {
    try {
        return kernelPoints(readCurve(entry, rules));
    } catch (const CurveShapeError&) {
        return std::nullopt;
    }
}

std::vector<CurvePoint> kernelPoints(std::span<const CurveControlPoint> points) {
    std::vector<CurvePoint> pairs;
    pairs.reserve(points.size());
    for (const CurveControlPoint& point : points) pairs.push_back(point.toKernel());
    return pairs;
}

} // namespace mirel
