// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-render/CurveText.h"

#include "text/NumberText.h"
#include "files/ToolError.h"

namespace mirel::tools {

namespace {
/// Far above any Nyquist frequency; keeps every value within single precision.
constexpr double kMaxFrequencyHz = 1.0e6;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

CurvePoint parsePoint(std::string_view pair) {
    const std::vector<std::string_view> fields = split(pair, ':');
    const std::string shown = "'" + std::string(pair) + "'";
    if (fields.size() != 2) throw ToolError("--curve: " + shown + " is not a FREQ:DELAY pair");
    const std::optional<double> freq = parseFiniteNumber(fields[0]);
    const std::optional<double> delay = parseFiniteNumber(fields[1]);
    if (!freq || !delay) throw ToolError("--curve: " + shown + " is not a pair of numbers");
    if (!(*freq > 0.0 && *freq <= kMaxFrequencyHz)) {
        throw ToolError("--curve: frequency in " + shown + " must be above 0 and at most " +
                        formatNumber(kMaxFrequencyHz) + " Hz");
    }
    if (!(*delay >= 0.0 && *delay <= kCurveDelayCeilingMs)) {
        throw ToolError("--curve: delay in " + shown + " must be between 0 and " +
                        formatNumber(kCurveDelayCeilingMs) + " ms");
    }
    return {float(*freq), float(*delay)};
}
} // namespace

std::vector<CurvePoint> parseCurve(std::string_view text) {
    std::vector<CurvePoint> points;
    for (std::string_view pair : split(text, ',')) {
        if (pair.empty()) throw ToolError("--curve: '" + std::string(text) + "' has an empty pair");
        points.push_back(parsePoint(pair));
    }
    if (points.size() > size_t(kMaxCurvePoints)) {
        throw ToolError("--curve: at most " + std::to_string(kMaxCurvePoints) + " pairs are allowed");
    }
    // The kernel needs two points to draw a curve; a lone point means a flat one.
    if (points.size() == 1) points.push_back({points[0].freq * 2.0f, points[0].delay});
    return points;
}

std::string formatCurve(std::span<const CurvePoint> points) {
    std::string text;
    for (const CurvePoint& point : points) {
        if (!text.empty()) text += ',';
        text += formatNumber(point.freq) + ":" + formatNumber(point.delay);
    }
    return text;
}

} // namespace mirel::tools
