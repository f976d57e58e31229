// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// description: the plug-in's bundle parses as Turtle and uses only defined terms with values
// of the right kind, lilv finds it complete, every required feature is one this host provides,
// and the ports are sane: unique symbols, known types, control ranges that hold their defaults
// and scale points, known units, an honest latency output and bypass switch, typed atom ports.
// The binary exports exactly the plug-ins the Turtle gives it.
#include "mirel-validate/DescriptionCrossChecks.h"
#include "lv2host/LilvPointers.h"
#include "mirel-validate/SignalChecks.h"
#include "mirel-validate/TurtleVocabulary.h"
#include "mirel-validate/ValidationBattery.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include <cctype>
#include <cmath>
#include <set>

namespace mirel::validate {

namespace {

using lv2host::Node;
using lv2host::Nodes;
using lv2host::PortInfo;
using lv2host::PortKind;

/// The features this host gives every instance (or honours, like lv2:inPlaceBroken).
constexpr const char* kProvidedFeatures[] = {
    LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options, LV2_BUF_SIZE__boundedBlockLength, LV2_LOG__log,
    LV2_CORE__isLive, LV2_CORE__hardRTCapable, LV2_CORE__inPlaceBroken,
};

bool isSymbol(const std::string& symbol) {
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0]))) return false;
    for (const char c : symbol) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

std::string turtleProblem(const LilvPlugin* plugin, TurtleVocabulary& vocabulary) {
    std::vector<std::pair<std::string, TurtleFile>> files;
    const LilvNodes* uris = lilv_plugin_get_data_uris(plugin);
    LILV_FOREACH (nodes, i, uris) {
        char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_nodes_get(uris, i)), nullptr);
        if (path == nullptr) continue;
        files.emplace_back(path, parseTurtle(path));
        lilv_free(path);
        if (!files.back().second.errors.empty()) return "Turtle error: " + files.back().second.errors.front();
        vocabulary.add(files.back().second.triples);
    }
    for (const auto& [path, file] : files) {
        const std::string problem = vocabulary.firstProblem(file.triples);
        if (!problem.empty()) return path.substr(path.find_last_of('/') + 1) + ": " + problem;
    }
    return {};
}

std::string featureProblem(const LilvPlugin* plugin) {
    const Nodes required(lilv_plugin_get_required_features(plugin));
    if (!required) return {};
    LILV_FOREACH (nodes, i, required.get()) {
        const std::string feature = lilv_node_as_uri(lilv_nodes_get(required.get(), i));
        if (std::find(std::begin(kProvidedFeatures), std::end(kProvidedFeatures), feature) == std::end(kProvidedFeatures)) {
            return "requires a feature this host does not provide: " + feature;
        }
    }
    return {};
}

class PortChecks {
public:
    PortChecks(ValidationContext& context, const TurtleVocabulary& vocabulary)
        : mContext(context), mVocabulary(vocabulary) {}

    std::string problem() const {
        std::set<std::string> symbols;
        int latencyPorts = 0;
        for (const PortInfo& port : mContext.ports().all) {
            const std::string name = "port " + std::to_string(port.index) + " \"" + port.symbol + "\"";
            if (!isSymbol(port.symbol)) return name + ": not a valid symbol";
            if (!symbols.insert(port.symbol).second) return name + ": symbol used twice";
            if (port.kind == PortKind::unknown && !port.optional) return name + ": no port type this host knows";
            if (port.input == isA(port, LV2_CORE__OutputPort)) return name + ": not exactly one of input and output";
            if (port.reportsLatency) ++latencyPorts;
            std::string problem = port.kind == PortKind::control ? controlProblem(port)
                                  : port.kind == PortKind::atom  ? atomProblem(port)
                                                                 : std::string();
            if (!problem.empty()) return name + ": " + problem;
        }
        if (latencyPorts > 1) return "more than one latency output";
        return {};
    }

private:
    const LilvPort* lilvPort(const PortInfo& port) const {
        return lilv_plugin_get_port_by_index(mContext.plugin(), port.index);
    }
    Node uri(const char* text) const { return Node(lilv_new_uri(mContext.world(), text)); }
    bool isA(const PortInfo& port, const char* portClass) const {
        return lilv_port_is_a(mContext.plugin(), lilvPort(port), uri(portClass).get());
    }
    bool has(const PortInfo& port, const char* property) const {
        return lilv_port_has_property(mContext.plugin(), lilvPort(port), uri(property).get());
    }

    std::string controlProblem(const PortInfo& port) const {
        const bool ranged = std::isfinite(port.minimum) && std::isfinite(port.maximum);
        if (ranged && !(port.minimum < port.maximum)) {
            return "minimum " + numberText(port.minimum) + " not below maximum " + numberText(port.maximum);
        }
        if (ranged && std::isfinite(port.defaultValue) &&
            !(port.defaultValue >= port.minimum && port.defaultValue <= port.maximum)) {
            return "default " + numberText(port.defaultValue) + " outside " + numberText(port.minimum) + " to " +
                   numberText(port.maximum);
        }
        if (has(port, LV2_CORE__reportsLatency) && port.input) return "reports latency but is an input";
        if (port.enabled && !(port.toggled && port.minimum == 0.0f && port.maximum == 1.0f && port.defaultValue == 1.0f)) {
            return "the bypass switch (lv2:enabled) must be toggled, 0 to 1, default 1";
        }
        if (const std::string unit = unitProblem(port); !unit.empty()) return unit;
        return ranged ? scalePointProblem(port) : std::string();
    }

    std::string unitProblem(const PortInfo& port) const {
        const Nodes units(lilv_port_get_value(mContext.plugin(), lilvPort(port), uri(LV2_UNITS__unit).get()));
        if (!units) return {};
        LILV_FOREACH (nodes, i, units.get()) {
            const LilvNode* unit = lilv_nodes_get(units.get(), i);
            if (!lilv_node_is_uri(unit) || !mVocabulary.defines(lilv_node_as_uri(unit))) {
                return std::string("unknown unit ") + lilv_node_as_string(unit);
            }
        }
        return {};
    }

    std::string scalePointProblem(const PortInfo& port) const {
        LilvScalePoints* points = lilv_port_get_scale_points(mContext.plugin(), lilvPort(port));
        std::string problem;
        LILV_FOREACH (scale_points, i, points) {
            const LilvNode* value = lilv_scale_point_get_value(lilv_scale_points_get(points, i));
            const float number = lilv_node_as_float(value);
            if (!(number >= port.minimum && number <= port.maximum)) {
                problem = "scale point " + numberText(number) + " outside the range";
                break;
            }
        }
        lilv_scale_points_free(points);
        return problem;
    }

    std::string atomProblem(const PortInfo& port) const {
        const Nodes types(lilv_port_get_value(mContext.plugin(), lilvPort(port), uri(LV2_ATOM__bufferType).get()));
        return types && lilv_nodes_size(types.get()) > 0 ? std::string() : "atom port without atom:bufferType";
    }

    ValidationContext& mContext;
    const TurtleVocabulary& mVocabulary;
};

} // namespace

TestOutcome testDescription(ValidationContext& context) {
    if (!lilv_plugin_verify(context.plugin())) {
        return TestOutcome::fail("lilv finds the description incomplete (type, name, binary or ports missing)");
    }
    context.note("checking the Turtle");
    TurtleVocabulary vocabulary = TurtleVocabulary::installed();
    for (const std::string& problem : {turtleProblem(context.plugin(), vocabulary), featureProblem(context.plugin()),
                                       PortChecks(context, vocabulary).problem(), descriptionCrossProblems(context)}) {
        if (!problem.empty()) return TestOutcome::fail(problem);
    }
    return TestOutcome::pass(std::to_string(context.ports().all.size()) + " ports");
}

} // namespace mirel::validate
