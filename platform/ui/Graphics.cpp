// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/Graphics.h"

#include "ui/CairoPath.h"

#include <cairo.h>

namespace mirel::ui {

void appendToCairo(cairo_t* context, const Path& path) {
    cairo_new_path(context);
    for (const auto& op : path.ops()) {
        const double* v = op.v;
        switch (op.kind) {
        case Path::Op::move: cairo_move_to(context, v[0], v[1]); break;
        case Path::Op::line: cairo_line_to(context, v[0], v[1]); break;
        case Path::Op::curve: cairo_curve_to(context, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case Path::Op::close: cairo_close_path(context); break;
        case Path::Op::arc:
            if (v[4] >= v[3])
                cairo_arc(context, v[0], v[1], v[2], v[3], v[4]);
            else
                cairo_arc_negative(context, v[0], v[1], v[2], v[3], v[4]);
            break;
        }
    }
}

namespace {

void setSource(cairo_t* context, Colour colour) { cairo_set_source_rgba(context, colour.r, colour.g, colour.b, colour.a); }

void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops) {
    for (const auto& stop : stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.position, stop.colour.r, stop.colour.g, stop.colour.b,
                                          stop.colour.a);
}

cairo_pattern_t* linearGradient(Point start, Point end, const std::vector<GradientStop>& stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, stops);
    return pattern;
}

cairo_line_cap_t cairoCap(LineCap cap) {
    switch (cap) {
    case LineCap::round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::square: return CAIRO_LINE_CAP_SQUARE;
    case LineCap::butt: break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoJoin(LineJoin join) {
    switch (join) {
    case LineJoin::round: return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::bevel: return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::miter: break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

/// Fills or strokes with a pattern that this function releases.
void paintWithPattern(cairo_t* context, cairo_pattern_t* pattern, bool strokeIt) {
    cairo_set_source(context, pattern);
    if (strokeIt)
        cairo_stroke(context);
    else
        cairo_fill(context);
    cairo_pattern_destroy(pattern);
}

} // namespace

void applyStrokeStyle(cairo_t* context, const StrokeStyle& style) {
    cairo_set_line_width(context, style.width);
    cairo_set_line_cap(context, cairoCap(style.cap));
    cairo_set_line_join(context, cairoJoin(style.join));
    cairo_set_miter_limit(context, style.miterLimit);
}

Graphics::Graphics(cairo_t* context) : mContext(context) {}

void Graphics::save() { cairo_save(mContext); }
void Graphics::restore() { cairo_restore(mContext); }
void Graphics::translate(double dx, double dy) { cairo_translate(mContext, dx, dy); }

void Graphics::clip(const Path& path) {
    appendToCairo(mContext, path);
    cairo_clip(mContext);
}

void Graphics::clipRect(Rect r) { clip(Path().addRect(r)); }

void Graphics::fill(const Path& path, Colour colour) {
    appendToCairo(mContext, path);
    setSource(mContext, colour);
    cairo_fill(mContext);
}

void Graphics::fillLinearGradient(const Path& path, Point start, Point end, const std::vector<GradientStop>& stops) {
    appendToCairo(mContext, path);
    paintWithPattern(mContext, linearGradient(start, end, stops), false);
}

void Graphics::fillRadialGradient(const Path& path, Point centre, double startRadius, double endRadius,
                                  const std::vector<GradientStop>& stops) {
    appendToCairo(mContext, path);
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(centre.x, centre.y, startRadius, centre.x, centre.y, endRadius);
    addStops(pattern, stops);
    paintWithPattern(mContext, pattern, false);
}

void Graphics::stroke(const Path& path, Colour colour, const StrokeStyle& style) {
    appendToCairo(mContext, path);
    applyStrokeStyle(mContext, style);
    setSource(mContext, colour);
    cairo_stroke(mContext);
}

void Graphics::strokeLinearGradient(const Path& path, Point start, Point end, const std::vector<GradientStop>& stops,
                                    const StrokeStyle& style) {
    appendToCairo(mContext, path);
    applyStrokeStyle(mContext, style);
    paintWithPattern(mContext, linearGradient(start, end, stops), true);
}

void Graphics::setFastAntialias(bool fast) {
    cairo_set_antialias(mContext, fast ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_DEFAULT);
}

} // namespace mirel::ui
