// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "CurveControlPoint.h"

#include "FiniteFloat.h"

#include <cmath>

namespace mirel {

namespace {
/// A member that must be a number fitting a 32-bit float (not overflowing to infinity).
std::optional<float> floatMember(const Json& object, const char* key) {
    const auto member = object.find(key);
    if (member == object.end() || !member->is_number()) return std::nullopt;
    return finiteFloat(member->get<double>());
}

std::optional<UUID> idMember(const Json& object) {
    const auto member = object.find("id");
    if (member == object.end() || !member->is_string()) return std::nullopt;
    return UUID::parse(member->get_ref<const std::string&>());
}
} // namespace

CurveControlPoint CurveControlPoint::make(float freq, float delay) {
    return {UUID::random(), freq, delay};
}

CurveControlPoint CurveControlPoint::fromKernel(CurvePoint point) {
    return make(point.freq, point.delay);
}

std::optional<Json> toJson(const CurveControlPoint& point) {
    if (!std::isfinite(point.freq) || !std::isfinite(point.delay)) return std::nullopt;
    // Widened to double: the double's shortest round-trip text reads back as the same float.
    Json json = Json::object();
    json["id"] = point.id.string();
    json["freq"] = static_cast<double>(point.freq);
    json["delay"] = static_cast<double>(point.delay);
    return json;
}

std::optional<CurveControlPoint> curveControlPointFromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const std::optional<UUID> id = idMember(json);
    const std::optional<float> freq = floatMember(json, "freq");
    const std::optional<float> delay = floatMember(json, "delay");
    if (!id || !freq || !delay) return std::nullopt;
    return CurveControlPoint{*id, *freq, *delay};
}

} // namespace mirel
