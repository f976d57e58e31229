// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The effect's ten parameters, written down once. The kernel takes its addresses and its
// starting values from here; the plug-in builds its parameter tree, its limits, its LV2 ports
// and the render tool's options from the same rows. Everything here is known at compile time,
// and the checks at the end hold the rows together.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mirel {

/// The number each parameter is known by to hosts, saved sessions and the kernel. Hosts store
/// automation by these numbers: they never change.
enum class ParameterAddress : int64_t {
    inputGain = 0,
    outputGain = 1,
    dryWet = 2,
    feedback = 3,
    lfoRate = 4,
    lfoDepth = 5,
    tempoSync = 6,
    scatterSpeed = 7,
    mode = 8,
    sourceSensitivity = 9,
};
inline constexpr int kParameterCount = 10;

/// The number of `address`, as the kernel's and the parameter tree's operations take it.
constexpr int64_t addressNumber(ParameterAddress address) noexcept { return static_cast<int64_t>(address); }

/// What a value means in the tree's units. It decides how the kernel takes the value (a gain in
/// decibels, a share in percent, a rate in hertz as it is, a switch, a mode number) and how
/// hosts show it.
enum class ParameterUnit { decibels, percent, hertz, onOff, modeNumber };

/// The groups the parameters are shown in.
enum class ParameterGroup { io, mix, modulation, scatter };

struct ParameterGroupEntry {
    ParameterGroup group;
    std::string_view identifier;
    std::string_view name;
};

/// One parameter: its address, where it is shown, its range and starting value in tree units.
struct ParameterEntry {
    ParameterAddress address;
    ParameterGroup group;
    std::string_view identifier; ///< key inside its group, unique in the whole tree
    std::string_view name;       ///< display name
    float minValue;
    float maxValue;
    float defaultValue;
    ParameterUnit unit;
};

/// The groups in the order hosts show them.
inline constexpr std::array<ParameterGroupEntry, 4> kParameterGroups{{
    {ParameterGroup::io, "io", "I/O"},
    {ParameterGroup::mix, "mix", "Mix"},
    {ParameterGroup::modulation, "modulation", "Modulation"},
    {ParameterGroup::scatter, "scatter", "Scatter"},
}};

/// Every parameter in tree order: group by group, in each group in the order shown. Addresses
/// do not follow that order (the source sensitivity came last but is shown with the mix).
inline constexpr std::array<ParameterEntry, kParameterCount> kParameterTable{{
    // address                             group                       identifier           name             min     max     default unit
    {ParameterAddress::inputGain,          ParameterGroup::io,         "inputGain",         "Input",         -24.0f, 12.0f,  0.0f,   ParameterUnit::decibels},
    {ParameterAddress::outputGain,         ParameterGroup::io,         "outputGain",        "Output",        -24.0f, 12.0f,  0.0f,   ParameterUnit::decibels},
    {ParameterAddress::dryWet,             ParameterGroup::mix,        "dryWet",            "Mix",           0.0f,   100.0f, 50.0f,  ParameterUnit::percent},
    {ParameterAddress::feedback,           ParameterGroup::mix,        "feedback",          "Feedback",      0.0f,   100.0f, 30.0f,  ParameterUnit::percent},
    {ParameterAddress::sourceSensitivity,  ParameterGroup::mix,        "sourceSensitivity", "Source",        0.0f,   100.0f, 0.0f,   ParameterUnit::percent},
    {ParameterAddress::lfoRate,            ParameterGroup::modulation, "lfoRate",           "LFO Rate",      0.01f,  20.0f,  1.0f,   ParameterUnit::hertz},
    {ParameterAddress::lfoDepth,           ParameterGroup::modulation, "lfoDepth",          "LFO Depth",     0.0f,   100.0f, 20.0f,  ParameterUnit::percent},
    {ParameterAddress::tempoSync,          ParameterGroup::modulation, "tempoSync",         "Tempo Sync",    0.0f,   1.0f,   0.0f,   ParameterUnit::onOff},
    {ParameterAddress::scatterSpeed,       ParameterGroup::scatter,    "scatterSpeed",      "Scatter Speed", 0.0f,   100.0f, 50.0f,  ParameterUnit::percent},
    {ParameterAddress::mode,               ParameterGroup::scatter,    "mode",              "Mode",          0.0f,   2.0f,   0.0f,   ParameterUnit::modeNumber},
}};

/// The row of `address`. Every address has one (checked below).
constexpr const ParameterEntry& parameterEntry(ParameterAddress address) noexcept {
    for (const ParameterEntry& entry : kParameterTable) {
        if (entry.address == address) return entry;
    }
    return kParameterTable[0]; // not reached: every address has a row
}

/// Where `address` stands in tree order: the position of its row in the table.
constexpr size_t treePosition(ParameterAddress address) noexcept {
    return static_cast<size_t>(&parameterEntry(address) - kParameterTable.data());
}

/// The starting value of `address` in tree units.
constexpr float parameterDefault(ParameterAddress address) noexcept { return parameterEntry(address).defaultValue; }

/// The identifier of `address` ("dryWet").
constexpr std::string_view parameterIdentifier(ParameterAddress address) noexcept {
    return parameterEntry(address).identifier;
}

/// The identifier of `group` ("mix").
constexpr std::string_view groupIdentifier(ParameterGroup group) noexcept {
    for (const ParameterGroupEntry& entry : kParameterGroups) {
        if (entry.group == group) return entry.identifier;
    }
    return {};
}

namespace parameter_table_checks {

constexpr bool addressesAreZeroToCountOnce() {
    std::array<int, kParameterCount> seen{};
    for (const ParameterEntry& entry : kParameterTable) {
        const int64_t address = addressNumber(entry.address);
        if (address < 0 || address >= kParameterCount || seen[size_t(address)]++ != 0) return false;
    }
    return true;
}

constexpr bool identifiersAreUnique() {
    for (size_t i = 0; i < kParameterTable.size(); ++i) {
        for (size_t j = i + 1; j < kParameterTable.size(); ++j) {
            if (kParameterTable[i].identifier == kParameterTable[j].identifier) return false;
        }
    }
    return true;
}

constexpr bool defaultsLieInTheirRanges() {
    for (const ParameterEntry& entry : kParameterTable) {
        if (!(entry.minValue <= entry.defaultValue && entry.defaultValue <= entry.maxValue)) return false;
    }
    return true;
}

/// The rows of each group follow one another, the groups in `kParameterGroups`' order.
constexpr bool groupsFollowTheirOrder() {
    size_t group = 0;
    for (const ParameterEntry& entry : kParameterTable) {
        while (group < kParameterGroups.size() && kParameterGroups[group].group != entry.group) ++group;
        if (group == kParameterGroups.size()) return false;
    }
    return true;
}

static_assert(addressesAreZeroToCountOnce(), "every address from 0 to kParameterCount - 1 has exactly one row");
static_assert(identifiersAreUnique(), "an identifier names one parameter in the whole tree");
static_assert(defaultsLieInTheirRanges(), "a parameter starts inside its range");
static_assert(groupsFollowTheirOrder(), "a group's parameters stand together, the groups in their order");

} // namespace parameter_table_checks

} // namespace mirel
