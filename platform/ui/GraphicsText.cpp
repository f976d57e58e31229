// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
// Text through Pango: the system font (Inter) or the monospaced design (JetBrains Mono), sized
// in points of the drawing context so that text scales with the window like everything else.
#include "ui/Graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cctype>
#include <memory>
#include <string>

namespace mirel::ui {

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold: return PANGO_WEIGHT_BOLD;
    case FontWeight::regular: break;
    }
    return PANGO_WEIGHT_NORMAL;
}

std::string displayedText(std::string_view text, const Font& font) {
    std::string result(text);
    if (font.uppercase)
        for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

void setFontDescription(PangoLayout* layout, const Font& font) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.monospaced ? "JetBrains Mono" : "Inter");
    pango_font_description_set_weight(description, pangoWeight(font.weight));
    // Absolute size: points of our drawing, whatever the screen's DPI.
    pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
}

void setTracking(PangoLayout* layout, double tracking) {
    if (tracking == 0.0) return;
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(tracking * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

/// Unhinted metrics, so that sizes do not depend on the scale the text is drawn at.
void useScaleIndependentMetrics(PangoLayout* layout) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(options);
}

LayoutPtr makeLayout(cairo_t* context, std::string_view text, const Font& font) {
    LayoutPtr layout(pango_cairo_create_layout(context));
    useScaleIndependentMetrics(layout.get());
    setFontDescription(layout.get(), font);
    setTracking(layout.get(), font.tracking);
    const std::string shown = displayedText(text, font);
    pango_layout_set_text(layout.get(), shown.data(), static_cast<int>(shown.size()));
    return layout;
}

Size layoutSize(PangoLayout* layout) {
    int width = 0;
    int height = 0;
    pango_layout_get_size(layout, &width, &height);
    return {static_cast<double>(width) / PANGO_SCALE, static_cast<double>(height) / PANGO_SCALE};
}

double alignedLeft(double x, double width, TextAlign align) {
    switch (align) {
    case TextAlign::centre: return x - width / 2.0;
    case TextAlign::trailing: return x - width;
    case TextAlign::leading: break;
    }
    return x;
}

} // namespace

void Graphics::drawText(std::string_view text, Point at, const Font& font, Colour colour, TextAlign align) {
    if (text.empty()) return;
    LayoutPtr layout = makeLayout(mContext, text, font);
    const Size size = layoutSize(layout.get());
    cairo_save(mContext);
    cairo_set_source_rgba(mContext, colour.r, colour.g, colour.b, colour.a);
    cairo_move_to(mContext, alignedLeft(at.x, size.width, align), at.y - size.height / 2.0);
    pango_cairo_show_layout(mContext, layout.get());
    cairo_restore(mContext);
}

Size Graphics::measureText(std::string_view text, const Font& font) {
    if (text.empty()) return {};
    return layoutSize(makeLayout(mContext, text, font).get());
}

} // namespace mirel::ui
