// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "plugin/ParameterDescription.h"

#include "plugin/SpectralModeModel.h"

namespace mirel {

namespace {
using Unit = AudioUnitParameterUnit;

/// The platform's unit code of a table unit: it decides how hosts show the value.
constexpr Unit platformUnit(ParameterUnit unit) noexcept {
    switch (unit) {
    case ParameterUnit::decibels: return Unit::decibels;
    case ParameterUnit::percent: return Unit::percent;
    case ParameterUnit::hertz: return Unit::hertz;
    case ParameterUnit::onOff: return Unit::boolean;
    case ParameterUnit::modeNumber: return Unit::indexed;
    }
    return Unit::generic;
}

static_assert(parameterEntry(ParameterAddress::mode).maxValue == float(rawValue(kAllSpectralModes.back())),
              "the mode parameter's values are the modes, each with its name");

/// The names of a mode number's values: the modes in the order of their numbers.
std::vector<std::string> modeNames() {
    std::vector<std::string> names;
    for (SpectralMode mode : kAllSpectralModes) names.emplace_back(displayName(mode));
    return names;
}

ParameterSpec parameter(const ParameterEntry& entry) {
    ParameterSpec p;
    p.identifier = std::string(entry.identifier);
    p.name = std::string(entry.name);
    p.address = static_cast<uint64_t>(addressNumber(entry.address));
    p.minValue = entry.minValue;
    p.maxValue = entry.maxValue;
    p.defaultValue = entry.defaultValue;
    p.units = platformUnit(entry.unit);
    if (entry.unit == ParameterUnit::modeNumber) p.valueStrings = modeNames();
    return p;
}

ParameterGroupSpec group(const ParameterGroupEntry& group) {
    ParameterGroupSpec described{std::string(group.identifier), std::string(group.name), {}};
    for (const ParameterEntry& entry : kParameterTable) {
        if (entry.group == group.group) described.children.emplace_back(parameter(entry));
    }
    return described;
}

ParameterTreeSpec makeParameterSpecs() {
    ParameterTreeSpec tree;
    for (const ParameterGroupEntry& entry : kParameterGroups) tree.children.emplace_back(group(entry));
    return tree;
}

void collect(const std::vector<NodeSpec>& nodes, std::vector<const ParameterSpec*>& out) {
    for (const NodeSpec& node : nodes) {
        if (const auto* parameter = std::get_if<ParameterSpec>(&node)) {
            out.push_back(parameter);
        } else {
            collect(std::get<ParameterGroupSpec>(node).children, out);
        }
    }
}
} // namespace

std::vector<const ParameterSpec*> ParameterTreeSpec::allParameters() const {
    std::vector<const ParameterSpec*> out;
    collect(children, out);
    return out;
}

const ParameterSpec* ParameterTreeSpec::find(std::string_view identifier) const {
    for (const ParameterSpec* parameter : allParameters()) {
        if (parameter->identifier == identifier) return parameter;
    }
    return nullptr;
}

const ParameterTreeSpec& parameterSpecs() {
    static const ParameterTreeSpec description = makeParameterSpecs();
    return description;
}

} // namespace mirel
