// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// The editor's few symbol icons, drawn as stroked paths so they stay sharp at any scale.
#include "ui/Graphics.h"

#include <algorithm>
#include <functional>

namespace mirel::ui {

namespace {

/// Builds a symbol on a unit square; `at` maps unit coordinates into the box.
using SymbolBuilder = void (*)(Path&, const std::function<Point(double, double)>& at);

void buildXmark(Path& path, const std::function<Point(double, double)>& at) {
    path.moveTo(at(0.0, 0.0)).lineTo(at(1.0, 1.0));
    path.moveTo(at(1.0, 0.0)).lineTo(at(0.0, 1.0));
}

void buildChevronDown(Path& path, const std::function<Point(double, double)>& at) {
    path.moveTo(at(0.0, 0.25)).lineTo(at(0.5, 0.75)).lineTo(at(1.0, 0.25));
}

void buildSquareAndArrowDown(Path& path, const std::function<Point(double, double)>& at) {
    // An open tray ...
    path.moveTo(at(0.3, 0.4)).lineTo(at(0.05, 0.4)).lineTo(at(0.05, 1.0)).lineTo(at(0.95, 1.0)).lineTo(at(0.95, 0.4))
        .lineTo(at(0.7, 0.4));
    // ... and an arrow pointing down into it.
    path.moveTo(at(0.5, 0.0)).lineTo(at(0.5, 0.7));
    path.moveTo(at(0.3, 0.5)).lineTo(at(0.5, 0.7)).lineTo(at(0.7, 0.5));
}

SymbolBuilder symbolBuilder(std::string_view name) {
    if (name == "xmark") return buildXmark;
    if (name == "chevron.down") return buildChevronDown;
    if (name == "square.and.arrow.down") return buildSquareAndArrowDown;
    return nullptr;
}

} // namespace

void Graphics::drawSymbol(std::string_view name, Rect box, Colour colour, double lineWidth) {
    const SymbolBuilder build = symbolBuilder(name);
    if (!build) return;
    // Inset by half the line so that the round caps stay inside the box.
    const double inset = std::min({lineWidth / 2.0, box.width / 2.0, box.height / 2.0});
    const Rect inner{box.x + inset, box.y + inset, box.width - 2.0 * inset, box.height - 2.0 * inset};
    Path path;
    build(path, [inner](double u, double v) { return Point{inner.x + u * inner.width, inner.y + v * inner.height}; });
    stroke(path, colour, {lineWidth, LineCap::round, LineJoin::round, 10.0});
}

} // namespace mirel::ui
