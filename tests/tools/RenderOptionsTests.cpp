// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-render's command line, read by the library directly.
#include "kernel/CurveData.h"
#include "text/NumberText.h"
#include "mirel-render/RenderOptions.h"
#include "files/ToolError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

using tools::ParameterSetting;
using tools::parseRenderOptions;

tools::RenderOptions parse(std::vector<std::string> options) {
    options.insert(options.begin(), {"in.wav", "out.aiff"});
    return parseRenderOptions(options);
}

std::string errorOf(std::vector<std::string> options) {
    try {
        parse(std::move(options));
    } catch (const tools::ToolError& error) {
        return error.what();
    }
    return "(accepted)";
}

ParameterSetting setting(const std::string& identifier, float value) { return {identifier, value}; }

TEST(RenderOptions, ReadsEveryKindOfOption) {
    const auto options = parse({"--inputGain", "-6", "--mode", "sCaTtEr", "--curve", "1000:400,20:200,5000:0",
                                "--tempo", "133.5", "--tail", "0", "--align", "--block", "17", "--lfoRate", "+0.5",
                                "--inputGain", "3", "--preset", "Shimmer Wash", "--state", "a.json", "--save-state",
                                "b.json"});
    EXPECT_EQ(options.inputPath, "in.wav");
    EXPECT_EQ(options.outputPath, "out.aiff");
    EXPECT_EQ(options.outputFormat, tools::OutputFormat::aiffFloat);
    // A repeated option replaces its value; the order of first mention stays.
    EXPECT_EQ(options.parameters,
              (std::vector<ParameterSetting>{setting("inputGain", 3),
                                             setting("mode", 2),
                                             setting("lfoRate", 0.5f)}));
    EXPECT_EQ(options.curve, (std::vector<CurvePoint>{{1000, 400}, {20, 200}, {5000, 0}}));
    EXPECT_EQ(options.tempo, 133.5);
    EXPECT_EQ(options.tailSeconds, 0.0);
    EXPECT_TRUE(options.align);
    EXPECT_EQ(options.blockFrames, 17u);
    EXPECT_EQ(options.preset, 1);
    EXPECT_EQ(options.statePath, "a.json");
    EXPECT_EQ(options.saveStatePath, "b.json");
}

TEST(RenderOptions, DefaultsAreTheHostsAndTheKernels) {
    const auto options = parse({});
    EXPECT_TRUE(options.parameters.empty());
    EXPECT_TRUE(options.curve.empty());
    EXPECT_FALSE(options.tempo.has_value());
    EXPECT_EQ(options.tailSeconds, 2.5);
    EXPECT_FALSE(options.align);
    EXPECT_EQ(options.blockFrames, 512u);
    EXPECT_FALSE(options.preset.has_value());
    EXPECT_FALSE(options.statePath.has_value());
    EXPECT_FALSE(options.saveStatePath.has_value());
}

TEST(RenderOptions, ModeTakesItsValueNamesInAnyCase) {
    const std::vector<std::pair<std::string, float>> cases{
        {"Delay", 0}, {"freeze", 1}, {"SCATTER", 2}, {"1", 1}, {"2", 2}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parse({"--mode", text}).parameters, (std::vector{setting("mode", value)})) << text;
    }
}

TEST(RenderOptions, PresetIsAFactoryPresetsNameInAnyCaseOrItsNumber) {
    const std::vector<std::pair<std::string, int64_t>> cases{
        {"Init", 0}, {"shimmer wash", 1}, {"GRANULAR HAZE", 2}, {"Rhythmic Scatter", 3}, {"0", 0}, {"3", 3}};
    for (const auto& [text, number] : cases) EXPECT_EQ(parse({"--preset", text}).preset, number) << text;
    for (const std::string text : {"4", "-1", "02", "1.0", "Granular", "Init ", ""}) {
        EXPECT_EQ(errorOf({"--preset", text}), "--preset: '" + text +
                                                   "' is not a factory preset (0 Init, 1 Shimmer Wash, 2 Granular "
                                                   "Haze, 3 Rhythmic Scatter)");
    }
}

TEST(RenderOptions, ParameterRangesAreTheDescriptionsIncludingTheEnds) {
    EXPECT_NO_THROW(parse({"--inputGain", "-24", "--outputGain", "12", "--lfoRate", "0.01", "--lfoRate", "20"}));
    EXPECT_EQ(errorOf({"--inputGain", "12.5"}), "--inputGain: 12.5 is outside its range -24 to 12 dB");
    EXPECT_EQ(errorOf({"--lfoRate", "0.009"}), "--lfoRate: 0.009 is outside its range 0.01 to 20 Hz");
    EXPECT_EQ(errorOf({"--feedback", "-1"}), "--feedback: -1 is outside its range 0 to 100 %");
}

TEST(RenderOptions, AOnePairCurveIsFlat) {
    const auto curve = parse({"--curve", "700:450"}).curve;
    ASSERT_GE(curve.size(), 2u);
    EXPECT_EQ(curve.front(), (CurvePoint{700, 450}));
    for (const float frequency : {1.0f, 20.0f, 700.0f, 3000.0f, 22050.0f}) {
        EXPECT_FLOAT_EQ(evaluateCurve(curve, frequency), 450.0f) << frequency << " Hz";
    }
}

std::string curveOfPairs(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "," : "") + std::to_string(i * 100) + ":10";
    return text;
}

TEST(RenderOptions, CurveLimits) {
    EXPECT_EQ(parse({"--curve", curveOfPairs(32)}).curve.size(), 32u);
    EXPECT_NE(errorOf({"--curve", curveOfPairs(33)}).find("at most 32"), std::string::npos);
    EXPECT_NE(errorOf({"--curve", "20:2000.5"}).find("0 and 2000 ms"), std::string::npos);
    EXPECT_NE(errorOf({"--curve", "0:100"}).find("above 0"), std::string::npos);
}

TEST(RenderOptions, HelpWinsOverEverythingElse) {
    EXPECT_TRUE(parseRenderOptions(std::vector<std::string>{"--bogus", "--help"}).showHelp);
    EXPECT_TRUE(parseRenderOptions(std::vector<std::string>{"-h"}).showHelp);
}

TEST(NumberText, OnlyAWholeFiniteNumberIsANumber) {
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"-6", -6.0},          {"+0.5", 0.5},         {"1e3", 1000.0},        {".25", 0.25},
        {"12.", 12.0},         {"", std::nullopt},    {"-6dB", std::nullopt}, {" 6", std::nullopt},
        {"6 ", std::nullopt},  {"nan", std::nullopt}, {"inf", std::nullopt},  {"-inf", std::nullopt},
        {"1e999", std::nullopt}, {"0x10", std::nullopt}, {"++1", std::nullopt}, {"+", std::nullopt},
        {"1,5", std::nullopt}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(tools::parseFiniteNumber(text), expected) << "'" << text << "'";
}

} // namespace
} // namespace mirel::test
