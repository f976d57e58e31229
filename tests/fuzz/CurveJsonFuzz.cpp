// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve's JSON form, of any bytes, gives a curve or nothing under each place's rules; a curve
// it gives holds finite values only and is written as text that reads back as the same curve.
#include "plugin/BoundedJson.h"
#include "plugin/CurveCodec.h"
#include "fuzz/FuzzCheck.h"

#include <cmath>

namespace {
using namespace mirel;

void checkRoundTrip(std::string_view text, const CurveReadRules& rules) {
    const std::optional<std::vector<CurvePoint>> curve = readCurveText(text, rules);
    if (!curve) return;
    for (const CurvePoint& point : *curve) {
        fuzz::check(std::isfinite(point.freq) && std::isfinite(point.delay), "a curve read holds finite values");
    }
    const std::optional<std::string> written = curveToText(*curve);
    fuzz::check(written.has_value(), "a curve read writes");
    fuzz::check(readCurveText(*written, rules) == curve, "a curve read writes back the same");
}

void checkPresetRoundTrip(std::string_view text) {
    const std::optional<Json> json = tryParseBoundedJson<Json>(text);
    if (!json) return;
    std::vector<CurveControlPoint> points;
    try {
        points = readCurve(*json, kPresetCurveRules);
    } catch (const CurveShapeError& error) {
        fuzz::checkOneLine(error.what());
        return;
    }
    const std::optional<Json> written = curveToJson(points);
    fuzz::check(written.has_value(), "preset points read write");
    fuzz::check(readCurve(*written, kPresetCurveRules) == points, "preset points write back the same");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    checkRoundTrip(text, kFullStateCurveRules);
    checkRoundTrip(text, kStateFileCurveRules);
    checkPresetRoundTrip(text);
    return 0;
}
