// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "lv2/turtle/TurtleText.h"

#include <array>
#include <cctype>
#include <charconv>

namespace mirel::lv2::turtle {

std::string fileHeader(std::string_view purpose) {
    std::string text = "# SPDX-License-Identifier: GPL-3.0-or-later\n"
                       "# Copyright (C) 2026 The Mirel developers\n"
                       "# ";
    text += purpose;
    text += "\n# Generated at build time from the parameter description; do not edit.\n\n"
            "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
            "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
            "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
            "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
            "@prefix log:   <http://lv2plug.in/ns/ext/log#> .\n"
            "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix midi:  <http://lv2plug.in/ns/ext/midi#> .\n"
            "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
            "@prefix owl:   <http://www.w3.org/2002/07/owl#> .\n"
            "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
            "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
            "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
            "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "@prefix rsz:   <http://lv2plug.in/ns/ext/resize-port#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
            "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
            "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
            "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
            "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
            "@prefix work:  <http://lv2plug.in/ns/ext/worker#> .\n"
            "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n"
            "@prefix zc:    <http://zvel.audio/ns/component#> .\n\n";
    return text;
}

std::string number(float value) {
    std::array<char, 32> buffer{};
    // The shortest text that reads back as the same float.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0"; // a decimal, not an integer
    return text;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string iri(std::string_view uri) { return "<" + std::string(uri) + ">"; }

std::string slug(std::string_view name) {
    std::string out;
    bool pendingHyphen = false;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (pendingHyphen && !out.empty()) out += '-';
            out += char(std::tolower(static_cast<unsigned char>(c)));
            pendingHyphen = false;
        } else {
            pendingHyphen = true;
        }
    }
    return out;
}

} // namespace mirel::lv2::turtle
