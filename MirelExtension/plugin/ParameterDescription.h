// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

#include "au/AUParameterUnit.h"
#include "kernel/ParameterTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mirel {

/// Declarative description of one automatable parameter, as the parameter tree, the plug-in's
/// descriptions and the command-line options read it: one row of `kParameterTable` in the
/// platform's terms.
struct ParameterSpec {
    std::string identifier;
    std::string name;
    uint64_t address = 0;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    AudioUnitParameterUnit units = AudioUnitParameterUnit::generic;
    std::optional<std::string> unitName;
    AudioUnitParameterOptions flags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
    std::optional<std::vector<std::string>> valueStrings;
    std::optional<std::vector<double>> dependentParameters;
};

struct ParameterGroupSpec;
/// A node of the description: a parameter or a group.
using NodeSpec = std::variant<ParameterSpec, ParameterGroupSpec>;

struct ParameterGroupSpec {
    std::string identifier;
    std::string name;
    std::vector<NodeSpec> children;
};

struct ParameterTreeSpec {
    std::vector<NodeSpec> children;

    /// Every parameter, in tree order (groups in order, children in order within each).
    std::vector<const ParameterSpec*> allParameters() const;
    /// The parameter with this identifier, or null.
    const ParameterSpec* find(std::string_view identifier) const;
};

/// The plug-in's ten parameters in four groups, built from `kParameterTable` on first use, never
/// changed.
const ParameterTreeSpec& parameterSpecs();

} // namespace mirel
