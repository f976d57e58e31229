// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Full state and factory presets: what a host saves and restores.
#include "support/AudioUnitHost.h"
#include "plugin/FactoryCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirel {
namespace {

PropertyList curveEntry(const std::vector<PropertyList>& maps) {
    PropertyList::Dictionary state;
    state.emplace(kSpectralCurveStateKey, PropertyList::Array(maps.begin(), maps.end()));
    return state;
}

PropertyList point(double freq, double delay) {
    PropertyList::Dictionary map;
    map.emplace("freq", freq);
    map.emplace("delay", delay);
    return map;
}

std::vector<CurvePoint> curveOf(const PropertyList& state) {
    std::vector<CurvePoint> points;
    for (const PropertyList& map : *state.find(kSpectralCurveStateKey)->asArray()) {
        points.push_back({float(*map.find("freq")->asNumber()), float(*map.find("delay")->asNumber())});
    }
    return points;
}

TEST(FullState, HoldsTheCurveEmptyBeforeAllocationAndTheDefaultAfter) {
    auto unit = makeMirelExtensionAudioUnit();
    EXPECT_TRUE(unit->fullState().find(kSpectralCurveStateKey)->asArray()->empty());
    ASSERT_EQ(test::allocateUnit(*unit, 2), noErr);
    EXPECT_EQ(curveOf(unit->fullState()), factoryCurves()[0]);
}

TEST(FullState, ReadAndWrittenBackRestoresEveryParameterAndTheCurve) {
    auto source = makeMirelExtensionAudioUnit();
    float v = 1.0f;
    for (const auto& p : source->parameterTree()->allParameters()) {
        p->setValue(p->minValue() + (p->maxValue() - p->minValue()) * (v /= 1.7f));
    }
    const std::vector<CurvePoint> curve{{31.5f, 17.25f}, {440.123f, 1234.5f}, {15000.7f, 3.0f}};
    source->setSpectralCurve(curve);
    const PropertyList state = source->fullState();

    auto restored = makeMirelExtensionAudioUnit();
    restored->setFullState(&state);
    EXPECT_EQ(restored->getSpectralCurve(), curve);
    for (const auto& p : source->parameterTree()->allParameters()) {
        EXPECT_EQ(restored->parameterTree()->parameterWithAddress(p->address())->value(), p->value()) << p->identifier();
        EXPECT_EQ(restored->kernel.getParameter(int64_t(p->address())), source->kernel.getParameter(int64_t(p->address())));
    }
    EXPECT_EQ(restored->fullState(), state);
}

TEST(FullState, MalformedCurvesChangeOnlyWhatTheyCan) {
    const std::vector<CurvePoint> before{{20.0f, 1.0f}, {20000.0f, 2.0f}};
    PropertyList::Dictionary lacksDelay;
    lacksDelay.emplace("freq", 300.0);
    struct Case {
        const char* what;
        PropertyList state;
        std::vector<CurvePoint> expected;
    };
    std::vector<PropertyList> forty;
    std::vector<CurvePoint> firstThirtyTwo;
    for (int i = 0; i < 40; ++i) {
        forty.push_back(point(20.0 + i, i));
        if (i < 32) firstThirtyTwo.push_back({20.0f + float(i), float(i)});
    }
    const Case cases[] = {
        {"a map without delay is skipped", curveEntry({point(100, 5), lacksDelay, point(900, 7)}), {{100, 5}, {900, 7}}},
        {"a string among the maps", curveEntry({point(100, 5), PropertyList("x")}), before},
        {"a map with a non-number", curveEntry({PropertyList::Dictionary{{"freq", PropertyList("1")}, {"delay", 2.0}}}), before},
        {"not a list", PropertyList::Dictionary{{kSpectralCurveStateKey, PropertyList(3.0)}}, before},
        {"empty list", curveEntry({}), before},
        {"every map skipped", curveEntry({lacksDelay}), before},
        {"no curve entry", PropertyList::Dictionary{}, before},
        {"40 points", curveEntry(forty), firstThirtyTwo},
        // Values no 32-bit float holds would reach the kernel as infinities and be saved as null.
        {"a delay beyond a float", curveEntry({point(100, 5), point(900, 1e39)}), before},
        {"a frequency beyond a float", curveEntry({point(1e308, 5), point(900, 7)}), before},
        {"an infinite delay", curveEntry({point(100, 5), point(900, HUGE_VAL)}), before},
        {"a frequency not a number", curveEntry({point(NAN, 5), point(900, 7)}), before},
        {"a skipped map beyond a float", curveEntry({point(100, 5), PropertyList::Dictionary{{"freq", 1e39}}}), before},
    };
    for (const Case& c : cases) {
        auto unit = makeMirelExtensionAudioUnit();
        unit->setSpectralCurve(before);
        unit->setFullState(&c.state);
        EXPECT_EQ(unit->getSpectralCurve(), c.expected) << c.what;
    }
    auto unit = makeMirelExtensionAudioUnit();
    unit->setSpectralCurve(before);
    unit->setFullState(nullptr);
    EXPECT_EQ(unit->getSpectralCurve(), before);
}

TEST(FactoryPresets, FourNamedPresetsThatInstallOnlyTheirCurve) {
    auto unit = makeMirelExtensionAudioUnit();
    const auto presets = unit->factoryPresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets, unit->factoryPresets());
    EXPECT_EQ(presets[2], (AUAudioUnitPreset{2, "Granular Haze"}));
    EXPECT_EQ(presets[3].name, "Rhythmic Scatter");

    unit->parameterTree()->parameterWithAddress(addressNumber(ParameterAddress::dryWet))->setValue(77.0f);
    const PropertyList parametersBefore = *unit->fullState().find("parameters");
    unit->setCurrentPreset(presets[2]);
    EXPECT_EQ(unit->getSpectralCurve(), factoryCurves()[2]);
    EXPECT_EQ(unit->getSpectralCurve().size(), 6u);
    EXPECT_EQ(*unit->fullState().find("parameters"), parametersBefore);
    EXPECT_EQ(unit->currentPreset(), presets[2]);

    for (const std::optional<AUAudioUnitPreset>& other :
         {std::optional<AUAudioUnitPreset>{{-1, "Mine"}}, std::optional<AUAudioUnitPreset>{{4, "Nope"}},
          std::optional<AUAudioUnitPreset>{}}) {
        unit->setCurrentPreset(other);
        EXPECT_EQ(unit->getSpectralCurve(), factoryCurves()[2]);
        EXPECT_EQ(unit->currentPreset(), other);
    }
}

} // namespace
} // namespace mirel
