// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// Immediate-mode drawing on a Cairo context, in points. Views draw through this in `draw`;
// the same code draws into a window or into an offscreen image.

#include "ui/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace mirel::ui {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double width = 1.0;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10.0;
};

struct GradientStop {
    double position = 0.0; ///< 0 to 1
    Colour colour;
};

/// A path in points, built and then filled or stroked.
class Path {
public:
    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& curveTo(Point control1, Point control2, Point end); ///< cubic Bezier
    Path& quadTo(Point control, Point end);
    Path& close();
    Path& addRect(Rect r);
    /// A rounded rectangle; `smooth` draws continuous (squircle-like) corners.
    Path& addRoundedRect(Rect r, double radius, bool smooth = true);
    Path& addCircle(Point centre, double radius);
    Path& addArc(Point centre, double radius, double startRadians, double endRadians);
    bool empty() const { return mOps.empty(); }

    struct Op {
        enum Kind { move, line, curve, close, arc } kind;
        double v[6];
    };
    const std::vector<Op>& ops() const { return mOps; }

private:
    std::vector<Op> mOps;
};

enum class FontWeight { regular, medium, semibold, bold };
enum class TextAlign { leading, centre, trailing };

/// Text style: the system font (Inter) or the monospaced design (JetBrains Mono).
struct Font {
    double size = 12.0;
    FontWeight weight = FontWeight::regular;
    bool monospaced = false;
    double tracking = 0.0; ///< extra letter spacing in points
    bool uppercase = false;
};

class Graphics {
public:
    explicit Graphics(cairo_t* context);
    cairo_t* native() const { return mContext; }

    void save();
    void restore();
    void translate(double dx, double dy);
    void clip(const Path& path);
    void clipRect(Rect r);
    /// Coarser anti-aliasing of fills and strokes until the matching `restore`: cheaper for long
    /// paths drawn anew every frame, hardly different to the eye.
    void setFastAntialias(bool fast);

    void fill(const Path& path, Colour colour);
    void fillLinearGradient(const Path& path, Point start, Point end, const std::vector<GradientStop>& stops);
    void fillRadialGradient(const Path& path, Point centre, double startRadius, double endRadius,
                            const std::vector<GradientStop>& stops);
    void stroke(const Path& path, Colour colour, const StrokeStyle& style = {});
    void strokeLinearGradient(const Path& path, Point start, Point end, const std::vector<GradientStop>& stops,
                              const StrokeStyle& style = {});

    /// Draws `text` with its baseline-independent box aligned at `at`: horizontally by `align`
    /// (at.x is the left edge, centre or right edge), vertically centred on at.y.
    void drawText(std::string_view text, Point at, const Font& font, Colour colour, TextAlign align = TextAlign::leading);
    Size measureText(std::string_view text, const Font& font);

    /// The editor's symbols: "xmark", "chevron.down", "square.and.arrow.down", drawn as paths
    /// into `box`.
    void drawSymbol(std::string_view name, Rect box, Colour colour, double lineWidth = 1.5);

private:
    cairo_t* mContext;
};

} // namespace mirel::ui
