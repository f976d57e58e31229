// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The one reader and writer of the delay curve as JSON, for every place that keeps a curve as
// text: the LV2 state and the factory presets' Turtle, the state file, the user presets in the
// preference store. A curve is an array of point objects in curve order:
//
//     [{"id":"01234567-89AB-CDEF-0123-456789ABCDEF","freq":20,"delay":200}, ...]
//
// "id" is written for points that carry one (the editor's, in presets), in upper case, and read
// in either case; "freq" in hertz and "delay" in milliseconds are written in the fewest digits
// that read back as the same 32-bit float ("20", "0.01"). A number read must fit a 32-bit float
// (1e39 does not). The audio unit's full state holds the same curve as a property list of maps,
// read under the same rules.
//
// Places differ in what they accept; each names its rules, and the rules are these:
//
//                          ids        a point without        other members     on the axes,
//                                     "freq" or "delay"                        2 to 32 points
//   kPresetCurveRules      required   refuses the curve      ignored           no
//   kFullStateCurveRules   not read   is left out            numbers only      no
//   kStateFileCurveRules   not read   refuses the curve      refused           yes
//
// "Numbers only": any member that is not a number (or beyond a float) refuses the curve.
// "On the axes": "freq" above 0 Hz, "delay" 0 to 2000 ms, and no curve of exactly one point or
// of more than 32 (an empty curve is read: it leaves the curve as it is).
// Off the render thread only: everything here allocates.

#include "plugin/CurveControlPoint.h"
#include "au/PropertyList.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

/// What a place accepts when it reads a curve (see the table above).
struct CurveReadRules {
    enum class OtherMembers { ignored, numbersOnly, refused };
    bool idsRequired = false;
    bool skipIncompletePoints = false;
    OtherMembers otherMembers = OtherMembers::ignored;
    bool onTheAxes = false;
};

/// The user presets' points: each with its identifier, as the editor keeps them.
inline constexpr CurveReadRules kPresetCurveRules{true, false, CurveReadRules::OtherMembers::ignored, false};
/// The audio unit's full state and the LV2 state: a map missing a member is skipped.
inline constexpr CurveReadRules kFullStateCurveRules{false, true, CurveReadRules::OtherMembers::numbersOnly, false};
/// The hand-editable state file: exactly {"freq", "delay"} on the axes, none or 2 to 32 points.
inline constexpr CurveReadRules kStateFileCurveRules{false, false, CurveReadRules::OtherMembers::refused, true};

/// Why a curve was refused, as one line that does not name the curve ("point 2 must be ...").
class CurveShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- Writing ------------------------------------------------------------------------------

/// The shortest decimal text that reads back as `value` ("0.01", "-3.5").
std::string shortestFloatText(float value);
/// `value` as a JSON number in the fewest digits that read back as the same float; nothing when
/// it is not finite (JSON has no form for it).
std::optional<Json> floatToJson(float value);

/// {"id", "freq", "delay"}; nothing when the frequency or the delay is not finite.
std::optional<Json> toJson(const CurveControlPoint& point);
/// The array of points with their identifiers; nothing when a value is not finite.
std::optional<Json> curveToJson(std::span<const CurveControlPoint> points);
/// The array of {"freq", "delay"} points; nothing when a value is not finite.
std::optional<Json> curveToJson(std::span<const CurvePoint> points);
/// The text of `curveToJson`, on one line.
std::optional<std::string> curveToText(std::span<const CurvePoint> points);

/// The full state's property-list form: one map {"freq", "delay"} per point.
PropertyList curveToStateEntry(std::span<const CurvePoint> points);

// ---- Reading ------------------------------------------------------------------------------

/// The points of a JSON curve under `rules`, in order; points of rules without identifiers get
/// the nil identifier. Throws `CurveShapeError` when the rules refuse the curve.
std::vector<CurveControlPoint> readCurve(const Json& curve, const CurveReadRules& rules);
/// The same for the full state's property-list form.
std::vector<CurveControlPoint> readCurve(const PropertyList& curve, const CurveReadRules& rules);
/// The point of one JSON object, under the preset rules; nothing when they refuse it.
std::optional<CurveControlPoint> curveControlPointFromJson(const Json& json);

/// The curve of JSON text (bounded nesting, BoundedJson.h): nothing when the text is not JSON
/// or the rules refuse the curve.
std::optional<std::vector<CurvePoint>> readCurveText(std::string_view text, const CurveReadRules& rules);
/// The curve of a property-list state entry; nothing when the rules refuse it.
std::optional<std::vector<CurvePoint>> readCurveEntry(const PropertyList& entry, const CurveReadRules& rules);

/// The kernel's pairs of read points.
std::vector<CurvePoint> kernelPoints(std::span<const CurveControlPoint> points);

} // namespace mirel
