// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// description: the plug-in's bundle parses as Turtle and uses only defined terms with values
// of the right kind (terms of vocabularies that are not installed are warnings), lilv finds it
// complete, and the ports are sane: unique symbols, known types, control ranges that hold their
// defaults and scale points, known units (or units described inline), an honest latency output
// and bypass switch, typed atom ports. The binary exports exactly the plug-ins the Turtle gives
// it. The line lists every problem found.
#include "lv2host/LilvPointers.h"
#include "mirel-validate/DescriptionCrossChecks.h"
#include "mirel-validate/SignalChecks.h"
#include "mirel-validate/TurtleVocabulary.h"
#include "mirel-validate/ValidationBattery.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/units/units.h>

#include <cctype>
#include <cmath>
#include <set>

namespace mirel::validate {

namespace {

using lv2host::Node;
using lv2host::Nodes;
using lv2host::PortInfo;
using lv2host::PortKind;

bool isSymbol(const std::string& symbol) {
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0]))) return false;
    for (const char c : symbol) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

void checkTurtle(const LilvPlugin* plugin, TurtleVocabulary& vocabulary, Findings& findings) {
    std::vector<std::pair<std::string, TurtleFile>> files;
    const LilvNodes* uris = lilv_plugin_get_data_uris(plugin);
    LILV_FOREACH (nodes, i, uris) {
        char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_nodes_get(uris, i)), nullptr);
        if (path == nullptr) continue;
        files.emplace_back(path, parseTurtle(path));
        lilv_free(path);
        for (const std::string& error : files.back().second.errors) findings.add("Turtle error: " + error);
        vocabulary.add(files.back().second.triples);
    }
    for (const auto& [path, file] : files) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        for (const TurtleProblem& problem : vocabulary.problems(file.triples)) {
            if (problem.warning) findings.warn(name + ": " + problem.text);
            else findings.add(name + ": " + problem.text);
        }
    }
}

class PortChecks {
public:
    PortChecks(ValidationContext& context, const TurtleVocabulary& vocabulary)
        : mContext(context), mVocabulary(vocabulary) {}

    void check(Findings& findings) const {
        std::set<std::string> symbols;
        int latencyPorts = 0;
        for (const PortInfo& port : mContext.ports().all) {
            const std::string name = "port " + std::to_string(port.index) + " \"" + port.symbol + "\"";
            const auto add = [&](const std::string& problem) {
                if (!problem.empty()) findings.add(name + ": " + problem);
            };
            if (!isSymbol(port.symbol)) add("not a valid symbol");
            if (!symbols.insert(port.symbol).second) add("symbol used twice");
            if (port.kind == PortKind::unknown && !port.optional) add("no port type this host knows");
            if (port.input == isA(port, LV2_CORE__OutputPort)) add("not exactly one of input and output");
            if (port.reportsLatency) ++latencyPorts;
            add(port.kind == PortKind::control ? controlProblem(port)
                : port.kind == PortKind::atom  ? atomProblem(port)
                                               : std::string());
            if (port.kind == PortKind::control) add(unitProblem(port));
        }
        if (latencyPorts > 1) findings.add("more than one latency output");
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
        return ranged ? scalePointProblem(port) : std::string();
    }

    /// A text value of `subject`, empty when it has none.
    std::string valueOf(const LilvNode* subject, const char* property) const {
        LilvNode* value = lilv_world_get(mContext.world(), subject, uri(property).get(), nullptr);
        const std::string text = value != nullptr ? lilv_node_as_string(value) : "";
        lilv_node_free(value);
        return text;
    }

    /// A unit is one the installed vocabularies define, or one described where it is used (a
    /// blank node with a symbol, a label or a format for values).
    std::string unitProblem(const PortInfo& port) const {
        const Nodes units(lilv_port_get_value(mContext.plugin(), lilvPort(port), uri(LV2_UNITS__unit).get()));
        if (!units) return {};
        LILV_FOREACH (nodes, i, units.get()) {
            const LilvNode* unit = lilv_nodes_get(units.get(), i);
            const std::string symbol = valueOf(unit, LV2_UNITS__symbol);
            const std::string label = valueOf(unit, LILV_NS_RDFS "label");
            const bool described = !symbol.empty() || !label.empty() || !valueOf(unit, LV2_UNITS__render).empty();
            if (lilv_node_is_uri(unit) ? mVocabulary.defines(lilv_node_as_uri(unit)) : described) continue;
            if (!lilv_node_is_uri(unit)) return "a unit given in place without a symbol, label or format";
            return "unknown unit " + (label.empty() ? std::string(lilv_node_as_uri(unit)) : "\"" + label + "\"");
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
    Findings findings;
    checkTurtle(context.plugin(), vocabulary, findings);
    PortChecks(context, vocabulary).check(findings);
    if (const std::string cross = descriptionCrossProblems(context); !cross.empty()) findings.add(cross);
    return findings.outcome(std::to_string(context.ports().all.size()) + " ports");
}

} // namespace mirel::validate
