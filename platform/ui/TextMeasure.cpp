// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/TextMeasure.h"

#include "ui/TextEditBuffer.h"

#include <cairo.h>

#include <cmath>

namespace mirel::ui {

namespace {

/// Every character boundary of `text` after its start, in order, the end included.
std::vector<size_t> characterEnds(std::string_view text) {
    std::vector<size_t> ends;
    TextEditBuffer walker{std::string(text)};
    walker.moveToStart(false);
    while (walker.caret() < text.size()) {
        walker.moveRight(false);
        ends.push_back(walker.caret());
    }
    return ends;
}

std::string_view withoutTrailingSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

} // namespace

Size measureText(std::string_view text, const Font& font) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* context = cairo_create(surface);
    const Size size = Graphics(context).measureText(text, font);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return size;
}

size_t offsetNearestX(std::string_view text, double x, const Font& font) {
    size_t best = 0;
    double bestDistance = std::abs(x);
    for (const size_t end : characterEnds(text)) {
        const double distance = std::abs(x - measureText(text.substr(0, end), font).width);
        if (distance < bestDistance) {
            best = end;
            bestDistance = distance;
        }
    }
    return best;
}

// A longer start is never narrower, so the longest that fits is found by halving.
size_t fittingPrefixLength(std::string_view text, double maxWidth, const Font& font) {
    const std::vector<size_t> ends = characterEnds(text);
    size_t fitting = 0; // how many characters fit
    size_t tooMany = ends.size() + 1;
    while (tooMany - fitting > 1) {
        const size_t tried = (fitting + tooMany) / 2;
        if (measureText(text.substr(0, ends[tried - 1]), font).width <= maxWidth)
            fitting = tried;
        else
            tooMany = tried;
    }
    return fitting == 0 ? 0 : ends[fitting - 1];
}

std::string ellipsized(std::string_view text, double maxWidth, const Font& font) {
    if (measureText(text, font).width <= maxWidth) return std::string(text);
    const double room = maxWidth - measureText(kEllipsis, font).width;
    const std::string_view kept = withoutTrailingSpaces(text.substr(0, fittingPrefixLength(text, room, font)));
    return std::string(kept) + std::string(kEllipsis);
}

std::vector<std::string> wrappedLines(std::string_view text, double maxWidth, const Font& font) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t length = fittingPrefixLength(text, maxWidth, font);
        if (length == 0) length = characterEnds(text).front(); // a character wider than the line
        if (length < text.size()) {
            const size_t space = text.substr(0, length).rfind(' ');
            if (space != std::string_view::npos && space > 0) length = space + 1;
        }
        lines.emplace_back(withoutTrailingSpaces(text.substr(0, length)));
        text.remove_prefix(length);
    }
    return lines;
}

} // namespace mirel::ui
