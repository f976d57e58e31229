// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ParameterDescription.h"

#include "SpectralModeModel.h"

namespace mirel {

namespace {
using Unit = AudioUnitParameterUnit;

ParameterSpec parameter(std::string identifier, std::string name, uint64_t address, float minValue,
                   float maxValue, float defaultValue, Unit units) {
    ParameterSpec p;
    p.identifier = std::move(identifier);
    p.name = std::move(name);
    p.address = address;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    p.units = units;
    return p;
}

ParameterTreeSpec makeParameterSpecs() {
    ParameterSpec modeSpec = parameter("mode", "Mode", 8, 0, 2, 0, Unit::indexed);
    std::vector<std::string> modeNames;
    for (SpectralMode m : kAllSpectralModes) modeNames.emplace_back(displayName(m));
    modeSpec.valueStrings = std::move(modeNames);
    return ParameterTreeSpec{{
        ParameterGroupSpec{"io", "I/O", {
            parameter("inputGain", "Input", 0, -24, 12, 0, Unit::decibels),
            parameter("outputGain", "Output", 1, -24, 12, 0, Unit::decibels),
        }},
        ParameterGroupSpec{"mix", "Mix", {
            parameter("dryWet", "Mix", 2, 0, 100, 50, Unit::percent),
            parameter("feedback", "Feedback", 3, 0, 100, 30, Unit::percent),
            parameter("sourceSensitivity", "Source", 9, 0, 100, 0, Unit::percent),
        }},
        ParameterGroupSpec{"modulation", "Modulation", {
            parameter("lfoRate", "LFO Rate", 4, 0.01f, 20, 1, Unit::hertz),
            parameter("lfoDepth", "LFO Depth", 5, 0, 100, 20, Unit::percent),
            parameter("tempoSync", "Tempo Sync", 6, 0, 1, 0, Unit::boolean),
        }},
        ParameterGroupSpec{"scatter", "Scatter", {
            parameter("scatterSpeed", "Scatter Speed", 7, 0, 100, 50, Unit::percent),
            std::move(modeSpec),
        }},
    }};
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
