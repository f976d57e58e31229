// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ui/DisplayScale.h"

#include "ui/EventLoopImpl.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mirel::ui {

namespace {

/// The number the whole text spells, when it is a finite one.
std::optional<double> numberFrom(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> positive(std::optional<double> value) {
    if (value && *value > 0.0 && std::isfinite(*value)) return value;
    return std::nullopt;
}

/// Xft.dpi from the resource database's text, against 96 dots per inch.
std::optional<double> scaleFromResources(const char* resources) {
    if (resources == nullptr) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    std::optional<double> scale;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        const std::optional<double> dpi = positive(numberFrom(value.addr));
        if (dpi) scale = *dpi / kDotsPerInchAtScaleOne;
    }
    XrmDestroyDatabase(database);
    return scale;
}

std::optional<double> scaleFromText(const char* text) {
    if (text == nullptr) return std::nullopt;
    return positive(numberFrom(text));
}

} // namespace

double chooseDisplayScale(const DisplayScaleSources& sources) {
    std::optional<double> scale = positive(sources.requested);
    if (!scale) scale = scaleFromResources(sources.resources);
    if (!scale) scale = scaleFromText(sources.gdkScale);
    return std::clamp(scale.value_or(kSmallestDisplayScale), kSmallestDisplayScale, kLargestDisplayScale);
}

double displayScale(std::optional<double> requested, Display* display) {
    return chooseDisplayScale(
        {requested, display != nullptr ? XResourceManagerString(display) : nullptr, std::getenv("GDK_SCALE")});
}

double displayScale(std::optional<double> requested, EventLoop& loop) {
    return displayScale(requested, loop.impl().display);
}

std::optional<double> displayScaleFromText(std::string_view text) {
    const std::optional<double> scale = numberFrom(text);
    if (!scale || *scale < kSmallestDisplayScale || *scale > kLargestDisplayScale) return std::nullopt;
    return scale;
}

} // namespace mirel::ui
