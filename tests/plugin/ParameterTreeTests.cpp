// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The parameter tree: what it holds when built, how values and observers behave, and the
// display strings.
#include "MirelExtensionAudioUnit.h"
#include "ParameterDescription.h"
#include "ParameterTreeBuilder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace mirel {
namespace {

TEST(ParameterTree, AFreshTreeHoldsTheGroupsInOrderAndEveryDefault) {
    const auto tree = buildParameterTree(parameterSpecs());
    std::vector<std::string> groups;
    for (const auto& child : tree->children()) groups.push_back(child->identifier());
    EXPECT_EQ(groups, (std::vector<std::string>{"io", "mix", "modulation", "scatter"}));

    std::vector<AUParameterAddress> addresses;
    for (const auto& p : tree->allParameters()) {
        addresses.push_back(p->address());
        const ParameterSpec* description = parameterSpecs().find(p->identifier());
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(p->value(), description->defaultValue) << p->identifier();
        EXPECT_EQ(p->flags(), 0xC0000000u);
        EXPECT_EQ(tree->parameterWithAddress(p->address()), p);
    }
    EXPECT_EQ(addresses, (std::vector<AUParameterAddress>{0, 1, 2, 3, 9, 4, 5, 6, 7, 8}));
    EXPECT_EQ(tree->parameterWithAddress(8)->keyPath(), "scatter.mode");
    EXPECT_EQ(tree->parameterWithAddress(8)->valueStrings(), (std::vector<std::string>{"Delay", "Freeze", "Scatter"}));
    EXPECT_FLOAT_EQ(tree->parameterWithAddress(4)->minValue(), 0.01f);
    EXPECT_EQ(tree->parameterWithAddress(42), nullptr);
}

TEST(ParameterTree, ValuesAreLimitedToTheRangeAndNonFiniteOnesIgnored) {
    const auto tree = buildParameterTree(parameterSpecs());
    auto gain = tree->parameterWithAddress(0);
    gain->setValue(40.0f);
    EXPECT_EQ(gain->value(), 12.0f);
    gain->setValue(-100.0f);
    EXPECT_EQ(gain->value(), -24.0f);
    gain->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gain->value(), -24.0f);
}

TEST(ParameterTree, ObserversSeeChangesBelowThemExceptTheirOwn) {
    const auto tree = buildParameterTree(parameterSpecs());
    auto feedback = tree->parameterWithAddress(3);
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
    tree->parameterWithAddress(0)->setValue(-3.0f, treeToken);
    feedback->removeParameterObserver(parameterToken);
    feedback->setValue(30.0f, 0, 0, AUParameterAutomationEventType::release);

    EXPECT_EQ(atTree, (std::vector<std::pair<AUParameterAddress, AUValue>>{{3, 10.0f}, {3, 20.0f}, {3, 30.0f}}));
    EXPECT_EQ(atParameter, (std::vector<std::pair<AUParameterAddress, AUValue>>{{3, 10.0f}}));
    EXPECT_EQ(types, (std::vector<AUParameterAutomationEventType>{AUParameterAutomationEventType::touch}));
}

TEST(ParameterTree, DisplayStringsFollowTheUnit) {
    auto unit = makeMirelExtensionAudioUnit();
    const auto tree = unit->parameterTree();
    struct Case {
        AUParameterAddress address;
        float value;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, -24.0f, "-24 dB"},  {0, 12.0f, "+12 dB"},   {0, 0.0f, "+0 dB"},       {0, -0.4f, "-0 dB"},
        {0, 0.4f, "+0 dB"},     {2, 50.0f, "50%"},      {2, 99.6f, "100%"},       {4, 1.0f, "1.00 Hz"},
        {4, 0.01f, "0.01 Hz"},  {4, 1500.0f, "1.50 kHz"}, {4, 999.999f, "1000.00 Hz"}, {6, 0.5f, "On"},
        {6, 0.49f, "Off"},      {8, 0.0f, "Delay"},     {8, 1.0f, "Freeze"},      {8, 2.0f, "Scatter"},
        {8, 1.9f, "Freeze"},    {8, 3.0f, "3"},         {8, -0.5f, "Delay"},      {8, -1.0f, "-1"},
        {6, nan, "Off"},        {4, nan, "nan Hz"},
    };
    // The decimal separator stays "." under a locale that uses ",", where one is installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        if (std::setlocale(LC_NUMERIC, locale) != nullptr) break;
    }
    for (const Case& c : cases) {
        const AUValue value = c.value;
        EXPECT_EQ(tree->parameterWithAddress(c.address)->stringFromValue(&value), c.text)
            << "address " << c.address << " value " << c.value;
    }
    for (const auto& p : tree->allParameters()) EXPECT_EQ(p->stringFromValue(nullptr), "-");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
} // namespace mirel
