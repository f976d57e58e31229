// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/ParameterTreeBuilder.h"

#include <charconv>
#include <cmath>

namespace mirel {

namespace {

std::shared_ptr<AUParameterNode> buildNode(const NodeSpec& node);

std::vector<std::shared_ptr<AUParameterNode>> buildNodes(const std::vector<NodeSpec>& nodes) {
    std::vector<std::shared_ptr<AUParameterNode>> built;
    for (const NodeSpec& node : nodes) built.push_back(buildNode(node));
    return built;
}

std::shared_ptr<AUParameterNode> buildNode(const NodeSpec& node) {
    if (const auto* description = std::get_if<ParameterSpec>(&node)) {
        auto parameter = AUParameterTree::createParameter({description->identifier, description->name, description->address,
                                                           description->minValue, description->maxValue, description->units,
                                                           description->unitName, description->flags, description->valueStrings,
                                                           description->dependentParameters});
        parameter->setValue(description->defaultValue);
        return parameter;
    }
    const auto& group = std::get<ParameterGroupSpec>(node);
    return AUParameterTree::createGroup(group.identifier, group.name, buildNodes(group.children));
}

/// printf's "%.Nf", without the locale's decimal separator.
std::string fixed(double value, int decimals) {
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

} // namespace

std::shared_ptr<AUParameterTree> buildParameterTree(const ParameterTreeSpec& description) {
    return AUParameterTree::createTree(buildNodes(description.children));
}

std::string parameterStringFromValue(const AUParameter& parameter, const AUValue* value) {
    if (value == nullptr) return "-";
    const double v = *value;
    switch (parameter.unit()) {
    case AudioUnitParameterUnit::decibels: return (v >= 0.0 ? "+" : "") + fixed(v, 0) + " dB";
    case AudioUnitParameterUnit::percent: return fixed(v, 0) + "%";
    case AudioUnitParameterUnit::hertz: return v >= 1000.0 ? fixed(v / 1000.0, 2) + " kHz" : fixed(v, 2) + " Hz";
    case AudioUnitParameterUnit::boolean: return v >= 0.5 ? "On" : "Off";
    case AudioUnitParameterUnit::indexed: {
        const double index = std::trunc(v);
        const auto& names = parameter.valueStrings();
        if (names && index >= 0.0 && index < double(names->size())) return (*names)[size_t(index)];
        return fixed(v, 0);
    }
    default: return fixed(v, 2);
    }
}

} // namespace mirel
