// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Saving and restoring through the LV2 state extension as a host does with lilv: the curve
// travels as the plug-in's state, the controls as port values, and the factory presets carry
// the curve alone.
#include "plugin/FactoryCurves.h"
#include "plugin/ParameterDescription.h"
#include "support/PluginHost.h"
#include "lv2/PluginUris.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>
#include <string>

namespace mirel::test {
namespace {

/// A preset for `plugin` as a host or a user would write it, with these state properties.
std::string presetText(const char* plugin, const std::string& properties) {
    return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
           "<urn:test:preset> a pset:Preset ;\n"
           "    lv2:appliesTo <" + std::string(plugin) + "> ;\n"
           "    state:state [ " + properties + " ] .\n";
}

std::string curveProperty(const std::string& value) { return "<" + std::string(lv2::kSpectralCurveUri) + "> " + value; }

State stateFromText(LV2World& world, const std::string& text) {
    return State(lilv_state_new_from_string(world.world(), &world.urids.mapFeature, text.c_str()));
}

/// A curve with values that are not short decimals, to show they come back bit for bit.
const std::vector<CurvePoint> kOddCurve{{23.456789f, 1234.5677f}, {311.1f, 0.1f}, {4321.0f, 987.65f}, {19000.5f, 3.3333333f}};

std::string jsonOf(const std::vector<CurvePoint>& points) {
    std::string text = "[";
    for (const CurvePoint& point : points) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%s{\"freq\":%.9g,\"delay\":%.9g}", text.size() > 1 ? "," : "",
                      double(point.freq), double(point.delay));
        text += buffer;
    }
    return text + "]";
}

std::string quotedForTurtle(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

TEST(LV2State, SavedFromOneInstanceRestoresCurveControlsAndOutputInAnother) {
    LV2World world;
    PluginHost first(world, lv2::kStereoPluginUri);
    const State odd = stateFromText(world, presetText(lv2::kStereoPluginUri, curveProperty(quotedForTurtle(jsonOf(kOddCurve)))));
    ASSERT_NE(odd, nullptr);
    first.restoreState(odd.get());
    ASSERT_EQ(first.savedCurve(), kOddCurve);
    first.set("dryWet", 100.0f);
    first.set("feedback", 75.0f);
    first.set("mode", 2.0f);

    const State saved(first.saveState());
    ASSERT_NE(saved, nullptr);
    PluginHost second(world, lv2::kStereoPluginUri);
    EXPECT_EQ(second.restoreState(saved.get()), int(parameterSpecs().allParameters().size()) + 1)
        << "every control input (and the bypass switch) is a port value";
    EXPECT_EQ(second.savedCurve(), kOddCurve);
    EXPECT_EQ(second.get("feedback"), 75.0f);
    EXPECT_EQ(second.get("mode"), 2.0f);

    const Signal input = noise(2, 30000);
    first.reactivate();
    const Signal expected = first.process(input, 512);
    EXPECT_EQ(second.process(input, 512), expected);

    PluginHost defaultCurve(world, lv2::kStereoPluginUri);
    defaultCurve.set("dryWet", 100.0f);
    defaultCurve.set("feedback", 75.0f);
    defaultCurve.set("mode", 2.0f);
    EXPECT_NE(defaultCurve.process(input, 512), expected) << "the curve must matter to the output";
}

// Sessions saved by earlier versions hold the curve with its members in alphabetical order and
// each float widened to a double ("delay":1234.5677490234375); newer ones write the shortest
// numbers. Both restore the same curve, bit for bit; what is saved now is read here as plain JSON
// of numbers, as the earlier versions read it.
TEST(LV2State, ACurveSavedByEarlierVersionsRestoresTheSame) {
    nlohmann::json earlierForm = nlohmann::json::array();
    for (const CurvePoint& point : kOddCurve)
        earlierForm.push_back({{"freq", double(point.freq)}, {"delay", double(point.delay)}});
    LV2World world;
    PluginHost host(world, lv2::kStereoPluginUri);
    const State earlier =
        stateFromText(world, presetText(lv2::kStereoPluginUri, curveProperty(quotedForTurtle(earlierForm.dump()))));
    ASSERT_NE(earlier, nullptr);
    host.restoreState(earlier.get());
    EXPECT_EQ(host.savedCurve(), kOddCurve) << earlierForm.dump();
}

struct BadCurve {
    const char* name;
    std::string properties;
};

void PrintTo(const BadCurve& value, std::ostream* out) { *out << value.name; }

class RestoredBadCurve : public testing::TestWithParam<BadCurve> {};

TEST_P(RestoredBadCurve, LeavesTheCurveAsItWas) {
    LV2World world;
    PluginHost host(world, lv2::kMonoPluginUri);
    const State shimmer = stateFromText(world, presetText(lv2::kMonoPluginUri, curveProperty(quotedForTurtle(jsonOf(factoryCurves()[1])))));
    host.restoreState(shimmer.get());
    ASSERT_EQ(host.savedCurve(), factoryCurves()[1]);

    const State bad = stateFromText(world, presetText(lv2::kMonoPluginUri, GetParam().properties));
    ASSERT_NE(bad, nullptr);
    host.restoreState(bad.get());
    EXPECT_EQ(host.savedCurve(), factoryCurves()[1]);
}

INSTANTIATE_TEST_SUITE_P(
    LV2, RestoredBadCurve,
    testing::Values(BadCurve{"NoCurve", "<urn:test:other> \"something else\""},
                    BadCurve{"NotJson", curveProperty("\"[{freq: 20\"")},
                    BadCurve{"NotAList", curveProperty(quotedForTurtle("{\"freq\":20,\"delay\":5}"))},
                    BadCurve{"EmptyList", curveProperty("\"[]\"")},
                    BadCurve{"StringAmongPoints", curveProperty(quotedForTurtle("[{\"freq\":20,\"delay\":5},\"x\"]"))},
                    BadCurve{"NullDelay", curveProperty(quotedForTurtle("[{\"freq\":20,\"delay\":null}]"))},
                    BadCurve{"NumberInsteadOfText", curveProperty("42")},
                    // Restored, these would be saved back as null and lost at the next restore.
                    BadCurve{"DelayBeyondFloat", curveProperty(quotedForTurtle("[{\"freq\":20,\"delay\":5},{\"freq\":900,\"delay\":1e39}]"))},
                    BadCurve{"FreqBeyondFloat", curveProperty(quotedForTurtle("[{\"freq\":1e308,\"delay\":5},{\"freq\":900,\"delay\":7}]"))},
                    // Would exhaust the stack of code that walks the value.
                    BadCurve{"NestedTooDeep", curveProperty("\"" + std::string(20000, '[') + std::string(20000, ']') + "\"")}),
    [](const auto& info) { return std::string(info.param.name); });

class FactoryPreset : public testing::TestWithParam<size_t> {};

TEST_P(FactoryPreset, SetsItsCurveAndNoControl) {
    const size_t number = GetParam();
    LV2World world;
    for (const char* uri : {lv2::kStereoPluginUri, lv2::kMonoPluginUri}) {
        SCOPED_TRACE(uri);
        PluginHost host(world, uri);
        const State preset = world.factoryPreset(host.plugin(), kFactoryPresetNames[number]);
        ASSERT_NE(preset, nullptr);
        host.set("feedback", 65.0f);
        host.set("dryWet", 100.0f);

        EXPECT_EQ(host.restoreState(preset.get()), 0) << "a factory preset sets no port value";
        EXPECT_EQ(host.savedCurve(), factoryCurves()[number]);
        EXPECT_EQ(host.get("feedback"), 65.0f);
        EXPECT_EQ(host.get("dryWet"), 100.0f);

        // "Init" is the default curve; every other preset changes what comes out.
        const Signal input = noise(host.channels(), 40000);
        PluginHost untouched(world, uri);
        untouched.set("feedback", 65.0f);
        untouched.set("dryWet", 100.0f);
        EXPECT_EQ(host.process(input, 1024) != untouched.process(input, 1024), number != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LV2, FactoryPreset, testing::Range<size_t>(0, kFactoryPresetNames.size()),
                         [](const auto& info) {
                             std::string name(kFactoryPresetNames[info.param]);
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace mirel::test
