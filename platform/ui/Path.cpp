// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mirel::ui {

namespace {

/// Where the next segment starts: the end of the last segment, or after a close the start of
/// that subpath.
Point currentPoint(const std::vector<Path::Op>& ops) {
    for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
        switch (it->kind) {
        case Path::Op::move:
        case Path::Op::line: return {it->v[0], it->v[1]};
        case Path::Op::curve: return {it->v[4], it->v[5]};
        case Path::Op::arc:
            return {it->v[0] + it->v[2] * std::cos(it->v[4]), it->v[1] + it->v[2] * std::sin(it->v[4])};
        case Path::Op::close:
            for (auto back = it; back != ops.rend(); ++back)
                if (back->kind == Path::Op::move) return {back->v[0], back->v[1]};
            return {};
        }
    }
    return {};
}

// Continuous corners: each corner is a quarter of a superellipse |x|^n + |y|^n = 1 spanning
// `extent` along both edges. Its curvature falls to zero where it meets the straight edges, so
// the outline has no visible kink where a circular corner would start.
constexpr double superellipseExponent = 4.0;
constexpr int segmentsPerCorner = 24;
constexpr double cornerExtentPerRadius = 1.28;

/// Appends one corner from the end of one edge to the start of the next. `centre` is the
/// point the corner bends around, `toStart` and `toEnd` the unit directions from it to the
/// corner's start and end.
void addSuperellipseCorner(Path& path, Point centre, double extent, Point toStart, Point toEnd) {
    const double exponent = 2.0 / superellipseExponent;
    for (int i = 1; i <= segmentsPerCorner; ++i) {
        const double t = (std::numbers::pi / 2.0) * i / segmentsPerCorner;
        const double alongStart = extent * std::pow(std::cos(t), exponent);
        const double alongEnd = extent * std::pow(std::sin(t), exponent);
        path.lineTo({centre.x + toStart.x * alongStart + toEnd.x * alongEnd,
                     centre.y + toStart.y * alongStart + toEnd.y * alongEnd});
    }
}

void addSmoothRoundedRect(Path& path, Rect r, double radius) {
    const double extent = std::min({cornerExtentPerRadius * radius, r.width / 2.0, r.height / 2.0});
    const double left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    // Each corner's centre is the point of the corner's inner square opposite the outer corner.
    path.moveTo({left + extent, top});
    path.lineTo({right - extent, top});
    addSuperellipseCorner(path, {right - extent, top + extent}, extent, {0, -1}, {1, 0});
    path.lineTo({right, bottom - extent});
    addSuperellipseCorner(path, {right - extent, bottom - extent}, extent, {1, 0}, {0, 1});
    path.lineTo({left + extent, bottom});
    addSuperellipseCorner(path, {left + extent, bottom - extent}, extent, {0, 1}, {-1, 0});
    path.lineTo({left, top + extent});
    addSuperellipseCorner(path, {left + extent, top + extent}, extent, {-1, 0}, {0, -1});
    path.close();
}

void addCircularRoundedRect(Path& path, Rect r, double radius) {
    const double rad = std::min({radius, r.width / 2.0, r.height / 2.0});
    constexpr double pi = std::numbers::pi;
    const double left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    path.moveTo({left + rad, top});
    path.addArc({right - rad, top + rad}, rad, -pi / 2.0, 0.0);
    path.addArc({right - rad, bottom - rad}, rad, 0.0, pi / 2.0);
    path.addArc({left + rad, bottom - rad}, rad, pi / 2.0, pi);
    path.addArc({left + rad, top + rad}, rad, pi, 1.5 * pi);
    path.close();
}

} // namespace

Path& Path::moveTo(Point p) {
    mOps.push_back({Op::move, {p.x, p.y}});
    return *this;
}

Path& Path::lineTo(Point p) {
    mOps.push_back({Op::line, {p.x, p.y}});
    return *this;
}

Path& Path::curveTo(Point control1, Point control2, Point end) {
    mOps.push_back({Op::curve, {control1.x, control1.y, control2.x, control2.y, end.x, end.y}});
    return *this;
}

Path& Path::quadTo(Point control, Point end) {
    // The cubic with the same shape: controls two thirds of the way towards the quadratic's.
    const Point start = currentPoint(mOps);
    const Point c1{start.x + 2.0 / 3.0 * (control.x - start.x), start.y + 2.0 / 3.0 * (control.y - start.y)};
    const Point c2{end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
    return curveTo(c1, c2, end);
}

Path& Path::close() {
    mOps.push_back({Op::close, {}});
    return *this;
}

Path& Path::addRect(Rect r) {
    return moveTo({r.x, r.y})
        .lineTo({r.x + r.width, r.y})
        .lineTo({r.x + r.width, r.y + r.height})
        .lineTo({r.x, r.y + r.height})
        .close();
}

Path& Path::addRoundedRect(Rect r, double radius, bool smooth) {
    if (radius <= 0.0) return addRect(r);
    if (smooth)
        addSmoothRoundedRect(*this, r, radius);
    else
        addCircularRoundedRect(*this, r, radius);
    return *this;
}

Path& Path::addCircle(Point centre, double radius) {
    moveTo({centre.x + radius, centre.y});
    addArc(centre, radius, 0.0, 2.0 * std::numbers::pi);
    return close();
}

Path& Path::addArc(Point centre, double radius, double startRadians, double endRadians) {
    // Drawn from start to end; angles grow clockwise on screen (y points down). A line joins
    // the current point to the arc's start, as in Cairo.
    mOps.push_back({Op::arc, {centre.x, centre.y, radius, startRadians, endRadians, 0.0}});
    return *this;
}

} // namespace mirel::ui
