// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-render's factory presets and state files, end to end: the built binary on real files.
#include "plugin/FactoryCurves.h"
#include "plugin/FullStateFile.h"
#include "plugin/ParameterDescription.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace mirel::test {
namespace {

const std::string kRender = MIREL_RENDER_PATH;

/// What a saved state holds, in the units of the parameter tree.
struct SavedState {
    PropertyList::Dictionary parameters;
    std::vector<CurvePoint> curve;
};

class RenderState : public ::testing::Test {
protected:
    RenderState() { writeSound(dir / "in.wav", testSignal(2, 12000), 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT); }

    /// Renders in.wav to `output` with `options`; the output's bytes.
    std::string render(const std::string& output, std::vector<std::string> options) {
        options.insert(options.begin(), {"in.wav", output, "--tail", "0.5"});
        const ToolRun run = dir.run(kRender, options);
        EXPECT_EQ(run.status, 0) << run.standardError;
        EXPECT_EQ(run.standardError, "");
        return fileBytes(dir / output);
    }

    SavedState saved(const std::string& name) const {
        const PropertyList state = fullStateFromJSON(fileBytes(dir / name));
        SavedState result{*state.find("parameters")->asDictionary(), {}};
        for (const PropertyList& point : *state.find("spectralCurve")->asArray()) {
            result.curve.push_back({float(*point.find("freq")->asNumber()), float(*point.find("delay")->asNumber())});
        }
        return result;
    }

    void writeText(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

    ScratchDirectory dir;
};

TEST_F(RenderState, PresetByNumberOrNameChangesOnlyTheCurve) {
    const std::string plain = render("plain.wav", {"--save-state", "plain.json"});
    const SavedState defaults = saved("plain.json");
    EXPECT_EQ(defaults.curve, factoryCurves()[0]) << "the state holds the curve the render used";
    for (const ParameterSpec* parameter : parameterSpecs().allParameters()) {
        EXPECT_FLOAT_EQ(float(*defaults.parameters.at(parameter->identifier).asNumber()), parameter->defaultValue)
            << parameter->identifier;
    }

    std::string first;
    for (const std::string preset : {"2", "Granular Haze", "gRANULAR hAZE"}) {
        SCOPED_TRACE("--preset " + preset);
        const std::string output = render("preset.wav", {"--preset", preset, "--save-state", "preset.json"});
        EXPECT_NE(output, plain);
        if (first.empty()) first = output;
        EXPECT_EQ(output, first);
        const SavedState state = saved("preset.json");
        EXPECT_EQ(state.parameters, defaults.parameters);
        EXPECT_EQ(state.curve, factoryCurves()[2]);
    }
}

TEST_F(RenderState, SavedStateRestoresTheSameRender) {
    // Every parameter away from its default, and a curve of its own.
    const std::vector<std::string> session{
        "--inputGain", "-3.5", "--outputGain", "1.25", "--dryWet", "70",     "--feedback",     "55",
        "--sourceSensitivity", "20", "--lfoRate", "0.3", "--lfoDepth", "45", "--tempoSync", "1",
        "--scatterSpeed", "80", "--mode", "scatter", "--curve", "30:1500,700:90.5,4000:600,15000:1999.9"};
    auto first = session;
    first.insert(first.end(), {"--tempo", "97", "--save-state", "first.json"});
    const std::string original = render("first.wav", first);

    // The tempo is the host's, not the effect's: it is not in the state.
    const std::string restored =
        render("second.wav", {"--state", "first.json", "--tempo", "97", "--save-state", "second.json"});

    EXPECT_EQ(restored, original);
    EXPECT_EQ(fileBytes(dir / "second.json"), fileBytes(dir / "first.json"));
    EXPECT_NE(render("plain.wav", {"--tempo", "97"}), original);
}

struct OrderCase {
    std::string name;
    std::vector<std::string> options;
    float dryWet;
    float feedback;
    std::vector<CurvePoint> curve;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class RenderStateOrder : public RenderState, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RenderStateOrder, StateThenPresetThenParametersThenCurve) {
    writeText("session.json", R"({"format": "mirel-state", "formatVersion": 1,
        "parameters": {"dryWet": 10, "feedback": 70},
        "spectralCurve": [{"freq": 100, "delay": 1000}, {"freq": 10000, "delay": 50}]})");
    auto options = GetParam().options;
    options.insert(options.end(), {"--save-state", "saved.json"});
    render("out.wav", options);

    const SavedState state = saved("saved.json");
    EXPECT_FLOAT_EQ(float(*state.parameters.at("dryWet").asNumber()), GetParam().dryWet);
    EXPECT_FLOAT_EQ(float(*state.parameters.at("feedback").asNumber()), GetParam().feedback);
    EXPECT_EQ(state.curve, GetParam().curve);
}

const std::vector<CurvePoint> kSessionCurve{{100, 1000}, {10000, 50}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderStateOrder,
    ::testing::Values(
        OrderCase{"StateAlone", {"--state", "session.json"}, 10, 70, kSessionCurve},
        OrderCase{"ParameterOverState", {"--dryWet", "80", "--state", "session.json"}, 80, 70, kSessionCurve},
        OrderCase{"PresetOverStateCurve", {"--preset", "shimmer wash", "--state", "session.json"}, 10, 70,
                  factoryCurves()[1]},
        OrderCase{"CurveOverPreset",
                  {"--curve", "50:5,500:50", "--preset", "1", "--state", "session.json"},
                  10,
                  70,
                  {{50, 5}, {500, 50}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

} // namespace
} // namespace mirel::test
