// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "ParameterSpecs.h"

#include "SpectralModeModel.h"

namespace mirel {

namespace {
using Unit = AudioUnitParameterUnit;

ParameterSpec spec(std::string identifier, std::string name, uint64_t address, float minValue,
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
    ParameterSpec modeSpec = spec("mode", "Mode", 8, 0, 2, 0, Unit::indexed);
    std::vector<std::string> modeNames;
    for (SpectralMode m : kAllSpectralModes) modeNames.emplace_back(displayName(m));
    modeSpec.valueStrings = std::move(modeNames);
    return ParameterTreeSpec{{
        ParameterGroupSpec{"io", "I/O", {
            spec("inputGain", "Input", 0, -24, 12, 0, Unit::decibels),
            spec("outputGain", "Output", 1, -24, 12, 0, Unit::decibels),
        }},
        ParameterGroupSpec{"mix", "Mix", {
            spec("dryWet", "Mix", 2, 0, 100, 50, Unit::percent),
            spec("feedback", "Feedback", 3, 0, 100, 30, Unit::percent),
            spec("sourceSensitivity", "Source", 9, 0, 100, 0, Unit::percent),
        }},
        ParameterGroupSpec{"modulation", "Modulation", {
            spec("lfoRate", "LFO Rate", 4, 0.01f, 20, 1, Unit::hertz),
            spec("lfoDepth", "LFO Depth", 5, 0, 100, 20, Unit::percent),
            spec("tempoSync", "Tempo Sync", 6, 0, 1, 0, Unit::boolean),
        }},
        ParameterGroupSpec{"scatter", "Scatter", {
            spec("scatterSpeed", "Scatter Speed", 7, 0, 100, 50, Unit::percent),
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
    static const ParameterTreeSpec specs = makeParameterSpecs();
    return specs;
}

} // namespace mirel
