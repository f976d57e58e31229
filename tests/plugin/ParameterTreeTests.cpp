// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The parameter tree: what it holds when built, how values and observers behave, and the
// display strings.
#include "plugin/MirelExtensionAudioUnit.h"
#include "plugin/ParameterDescription.h"
#include "plugin/ParameterTreeBuilder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace mirel {
namespace {

using A = ParameterAddress;

std::shared_ptr<AUParameter> parameter(const AUParameterTree& tree, ParameterAddress address) {
    return tree.parameterWithAddress(addressNumber(address));
}

TEST(ParameterTree, AFreshTreeHoldsTheGroupsInOrderAndEveryDefault) {
    const auto tree = buildParameterTree(parameterSpecs());
    std::vector<std::string> groups;
    for (const auto& child : tree->children()) groups.push_back(child->identifier());
    EXPECT_EQ(groups, (std::vector<std::string>{"io", "mix", "modulation", "scatter"}));

    // Hosts keep automation and sessions by these numbers: they are pinned here, once.
    std::vector<std::pair<std::string, AUParameterAddress>> addresses;
    for (const auto& p : tree->allParameters()) {
        addresses.emplace_back(p->keyPath(), p->address());
        const ParameterSpec* description = parameterSpecs().find(p->identifier());
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(p->value(), description->defaultValue) << p->identifier();
        EXPECT_EQ(p->flags(), 0xC0000000u);
        EXPECT_EQ(tree->parameterWithAddress(p->address()), p);
    }
    EXPECT_EQ(addresses, (std::vector<std::pair<std::string, AUParameterAddress>>{
                             {"io.inputGain", 0}, {"io.outputGain", 1}, {"mix.dryWet", 2}, {"mix.feedback", 3},
                             {"mix.sourceSensitivity", 9}, {"modulation.lfoRate", 4}, {"modulation.lfoDepth", 5},
                             {"modulation.tempoSync", 6}, {"scatter.scatterSpeed", 7}, {"scatter.mode", 8}}));
    EXPECT_EQ(parameter(*tree, A::mode)->valueStrings(), (std::vector<std::string>{"Delay", "Freeze", "Scatter"}));
    EXPECT_FLOAT_EQ(parameter(*tree, A::lfoRate)->minValue(), 0.01f);
    EXPECT_EQ(tree->parameterWithAddress(42), nullptr);
}

TEST(ParameterTree, ValuesAreLimitedToTheRangeAndNonFiniteOnesIgnored) {
    const auto tree = buildParameterTree(parameterSpecs());
    auto gain = parameter(*tree, A::inputGain);
    const ParameterEntry& range = parameterEntry(A::inputGain);
    gain->setValue(40.0f);
    EXPECT_EQ(gain->value(), range.maxValue);
    gain->setValue(-100.0f);
    EXPECT_EQ(gain->value(), range.minValue);
    gain->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gain->value(), range.minValue);
}

TEST(ParameterTree, ObserversSeeChangesBelowThemExceptTheirOwn) {
    const auto tree = buildParameterTree(parameterSpecs());
    auto feedback = parameter(*tree, A::feedback);
    const AUParameterAddress at = feedback->address();
    std::vector<std::pair<AUParameterAddress, AUValue>> atTree, atParameter;
    std::vector<AUParameterAutomationEventType> types;
    const auto treeToken = tree->tokenByAddingParameterObserver(
        [&](AUParameterAddress address, AUValue value) { atTree.emplace_back(address, value); });
    const auto parameterToken = feedback->tokenByAddingParameterAutomationObserver(
        [&](AUParameterAddress address, AUValue value, AUParameterAutomationEventType type) {
            atParameter.emplace_back(address, value);
            types.push_back(type);
        });

    feedback->setValue(10.0f, 0, 0, AUParameterAutomationEventType::touch);
    feedback->setValue(20.0f, parameterToken, 0, AUParameterAutomationEventType::value); // its own change
    parameter(*tree, A::inputGain)->setValue(-3.0f, treeToken);
    feedback->removeParameterObserver(parameterToken);
    feedback->setValue(30.0f, 0, 0, AUParameterAutomationEventType::release);

    EXPECT_EQ(atTree, (std::vector<std::pair<AUParameterAddress, AUValue>>{{at, 10.0f}, {at, 20.0f}, {at, 30.0f}}));
    EXPECT_EQ(atParameter, (std::vector<std::pair<AUParameterAddress, AUValue>>{{at, 10.0f}}));
    EXPECT_EQ(types, (std::vector<AUParameterAutomationEventType>{AUParameterAutomationEventType::touch}));
}

TEST(ParameterTree, DisplayStringsFollowTheUnit) {
    auto unit = makeMirelExtensionAudioUnit();
    const auto tree = unit->parameterTree();
    struct Case {
        ParameterAddress address;
        float value;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {A::inputGain, -24.0f, "-24 dB"}, {A::inputGain, 12.0f, "+12 dB"}, {A::inputGain, 0.0f, "+0 dB"},
        {A::inputGain, -0.4f, "-0 dB"},   {A::inputGain, 0.4f, "+0 dB"},   {A::dryWet, 50.0f, "50%"},
        {A::dryWet, 99.6f, "100%"},       {A::lfoRate, 1.0f, "1.00 Hz"},   {A::lfoRate, 0.01f, "0.01 Hz"},
        {A::lfoRate, 1500.0f, "1.50 kHz"}, {A::lfoRate, 999.999f, "1000.00 Hz"}, {A::tempoSync, 0.5f, "On"},
        {A::tempoSync, 0.49f, "Off"},     {A::mode, 0.0f, "Delay"},        {A::mode, 1.0f, "Freeze"},
        {A::mode, 2.0f, "Scatter"},       {A::mode, 1.9f, "Freeze"},       {A::mode, 3.0f, "3"},
        {A::mode, -0.5f, "Delay"},        {A::mode, -1.0f, "-1"},          {A::tempoSync, nan, "Off"},
        {A::lfoRate, nan, "nan Hz"},
    };
    // The decimal separator stays "." under a locale that uses ",", where one is installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        if (std::setlocale(LC_NUMERIC, locale) != nullptr) break;
    }
    for (const Case& c : cases) {
        const AUValue value = c.value;
        EXPECT_EQ(parameter(*tree, c.address)->stringFromValue(&value), c.text)
            << parameterIdentifier(c.address) << " value " << c.value;
    }
    for (const auto& p : tree->allParameters()) EXPECT_EQ(p->stringFromValue(nullptr), "-");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
} // namespace mirel
