// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// mirel-render end to end: the built binary run on files in a scratch directory.
#include "kernel/KernelConstants.h"
#include "plugin/ParameterDescription.h"
#include "mirel-render/ParameterText.h"
#include "tools/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace mirel::test {
namespace {

const std::string kRender = MIREL_RENDER_PATH;
constexpr int kLatency = 2048;
constexpr size_t kInputFrames = 13000; // not a multiple of any block size used here
constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

class RenderTool : public ::testing::Test {
protected:
    /// Writes a stereo float WAV "in.wav" of the test signal.
    Channels writeInput(const std::string& name = "in.wav", int channels = 2) {
        Channels input = testSignal(channels, kInputFrames);
        writeSound(dir / name, input, 44100, kWavFloat);
        return input;
    }
    /// Renders in.wav to `output` and returns the rendered sound.
    Sound render(const std::string& output, std::vector<std::string> options) {
        options.insert(options.begin(), {"in.wav", output});
        const ToolRun run = dir.run(kRender, options);
        EXPECT_EQ(run.status, 0) << run.standardError;
        return readSound(dir / output);
    }

    ScratchDirectory dir;
};

struct FormatCase {
    std::string input;
    int inputFormat;
    int channels;
    int sampleRate;
    std::string output;
    int expectedFormat;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.input << " -> " << c.output; }

class RenderToolFormats : public RenderTool, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RenderToolFormats, WritesTheInputsLengthPlusTailInTheFormatOfTheExtension) {
    const FormatCase& c = GetParam();
    writeSound(dir / c.input, testSignal(c.channels, kInputFrames), c.sampleRate, c.inputFormat);
    const ToolRun run = dir.run(kRender, {c.input, c.output, "--tail", "0.25"});
    ASSERT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");

    const Sound out = readSound(dir / c.output);
    EXPECT_EQ(out.info.format, c.expectedFormat);
    EXPECT_EQ(out.info.channels, c.channels);
    EXPECT_EQ(out.info.samplerate, c.sampleRate);
    EXPECT_EQ(out.info.frames, sf_count_t(kInputFrames) + std::llround(0.25 * c.sampleRate));
    for (const auto& channel : out.channels) {
        EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float s) { return std::isfinite(s); }));
        EXPECT_GT(*std::max_element(channel.begin(), channel.end()), 0.05f) << "silent output";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RenderToolFormats,
    ::testing::Values(
        FormatCase{"in.wav", kWavFloat, 1, 44100, "out.wav", kWavFloat},
        FormatCase{"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 48000, "out.aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        FormatCase{"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        FormatCase{"in.wav", kWavFloat, 2, 96000, "OUT.AIFF", SF_FORMAT_AIFF | SF_FORMAT_FLOAT}));

TEST_F(RenderTool, DefaultTailIsTwoAndAHalfSeconds) {
    writeInput();
    EXPECT_EQ(render("out.wav", {}).info.frames, sf_count_t(kInputFrames) + 110250);
}

TEST_F(RenderTool, DryOnlyIsTheInputTimesTheOutputGainAsLateAsTheWetPath) {
    const Channels input = writeInput();
    // The input gain acts on the wet path only, so it must not show here.
    const Sound out = render("out.wav", {"--dryWet", "0", "--outputGain", "-6", "--inputGain", "12"});
    const float gain = std::pow(10.0f, -6.0f / 20.0f);
    for (size_t c = 0; c < input.size(); ++c) {
        for (size_t i = 0; i < out.channels[c].size(); ++i) {
            const bool sounding = i >= size_t(kWetDelaySamples) && i - kWetDelaySamples < kInputFrames;
            const float expected = sounding ? input[c][i - kWetDelaySamples] * gain : 0.0f;
            ASSERT_NEAR(out.channels[c][i], expected, 1e-6f) << "channel " << c << " frame " << i;
        }
    }
}

TEST_F(RenderTool, HostileInputSamplesAreReportedAndNeverPoisonTheOutput) {
    struct Case {
        std::vector<float> hostile;
        const char* warning; // empty: none expected
    };
    const Case cases[] = {
        {{}, ""},
        {{1e20f}, "holds 1 sample that is not finite or absurdly large"},
        {{1e30f, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()},
         "holds 3 samples that are not finite or absurdly large"},
    };
    for (const Case& c : cases) {
        Channels input = testSignal(2, kInputFrames);
        for (size_t i = 0; i < c.hostile.size(); ++i) input[i % 2][1000 + 3000 * i] = c.hostile[i];
        writeSound(dir / "in.wav", input, 44100, kWavFloat);
        const ToolRun run = dir.run(kRender, {"in.wav", "out.wav", "--dryWet", "100", "--tail", "0.5"});
        ASSERT_EQ(run.status, 0) << run.standardError;
        if (*c.warning == '\0') {
            EXPECT_EQ(run.standardError, "");
        } else {
            EXPECT_NE(run.standardError.find(c.warning), std::string::npos) << run.standardError;
            EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << "one line";
        }
        // Fully wet, the dry term's weight is 0: only a sample that is not finite itself comes
        // out (as NaN, times that 0), once; everything else is normal sound.
        const auto nonFinite = [](float s) { return !std::isfinite(s); };
        long expectedNonFinite = std::count_if(c.hostile.begin(), c.hostile.end(), nonFinite);
        for (const auto& channel : readSound(dir / "out.wav").channels) {
            expectedNonFinite -= std::count_if(channel.begin(), channel.end(), nonFinite);
            EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float s) { return !(std::fabs(s) >= 10.0f); }));
        }
        EXPECT_EQ(expectedNonFinite, 0);
    }
}

TEST_F(RenderTool, TheHostileSampleWarningComesBeforeAnErrorThatStopsTheRender) {
    Channels input = testSignal(2, kInputFrames);
    input[1][kInputFrames - 1] = std::numeric_limits<float>::infinity();
    writeSound(dir / "in.wav", input, 44100, kWavFloat);
    // The output's directory is missing: the run stops before rendering.
    const ToolRun run = dir.run(kRender, {"in.wav", "missing/out.wav"});
    EXPECT_NE(run.status, 0);
    const size_t lineEnd = run.standardError.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << run.standardError;
    EXPECT_TRUE(run.standardError.starts_with("warning: 'in.wav' holds 1 sample that is not finite")) << run.standardError;
    EXPECT_TRUE(run.standardError.substr(lineEnd + 1).starts_with("mirel-render: cannot create")) << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 2) << run.standardError;
}

TEST_F(RenderTool, AlignDropsTheLatencyAndKeepsTheLength) {
    writeInput();
    const std::vector<std::string> options{"--dryWet", "100", "--feedback", "60", "--tail", "0.5"};
    const Sound plain = render("plain.wav", options);
    auto alignedOptions = options;
    alignedOptions.push_back("--align");
    const Sound aligned = render("aligned.wav", alignedOptions);

    ASSERT_EQ(aligned.info.frames, plain.info.frames);
    for (size_t c = 0; c < plain.channels.size(); ++c) {
        const auto& p = plain.channels[c];
        const std::vector<float> shifted(p.begin() + kLatency, p.end());
        const std::vector<float> head(aligned.channels[c].begin(), aligned.channels[c].end() - kLatency);
        EXPECT_EQ(head, shifted) << "channel " << c;
    }
}

const std::vector<std::string> kBusyOptions{"--mode",  "scatter", "--scatterSpeed", "80", "--tempoSync", "1",
                                            "--tempo", "97",      "--lfoDepth",     "60", "--curve",     "50:40,400:900,3000:120",
                                            "--tail",  "0.3"};

TEST_F(RenderTool, SameRunTwiceGivesIdenticalFiles) {
    writeInput();
    for (const std::string output : {"a.wav", "b.wav"}) {
        auto options = kBusyOptions;
        options.insert(options.begin(), {"in.wav", output});
        ASSERT_EQ(dir.run(kRender, options).status, 0);
    }
    EXPECT_EQ(fileBytes(dir / "a.wav"), fileBytes(dir / "b.wav"));
}

TEST_F(RenderTool, BlockSizeDoesNotChangeTheOutput) {
    writeInput();
    auto reference = kBusyOptions;
    reference.insert(reference.begin(), {"in.wav", "reference.wav", "--block", "512"});
    ASSERT_EQ(dir.run(kRender, reference).status, 0);
    for (const std::string block : {"1", "17", "1024"}) {
        auto options = kBusyOptions;
        options.insert(options.begin(), {"in.wav", "block.wav", "--block", block});
        ASSERT_EQ(dir.run(kRender, options).status, 0);
        EXPECT_EQ(fileBytes(dir / "block.wav"), fileBytes(dir / "reference.wav")) << "--block " << block;
    }
}

TEST_F(RenderTool, HelpListsEveryParameterWithItsRangeAndDefault) {
    const ToolRun run = dir.run(kRender, {"--help"});
    EXPECT_EQ(run.status, 0);
    for (const ParameterSpec* parameter : parameterSpecs().allParameters()) {
        const size_t at = run.standardOutput.find("--" + parameter->identifier + " ");
        ASSERT_NE(at, std::string::npos) << parameter->identifier;
        const std::string entry = run.standardOutput.substr(at, run.standardOutput.find("\n  --", at) - at);
        EXPECT_NE(entry.find(tools::rangeText(*parameter)), std::string::npos) << entry;
    }
    EXPECT_NE(run.standardOutput.find("24-bit"), std::string::npos) << "FLAC output is not explained";
    for (const std::string text : {"--state FILE", "--save-state FILE", "--preset NAME|N", "0 Init", "1 Shimmer Wash",
                                   "2 Granular Haze", "3 Rhythmic Scatter"}) {
        EXPECT_NE(run.standardOutput.find(text), std::string::npos) << text;
    }
}

struct BadInputCase {
    std::string name;
    std::vector<std::string> arguments;
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
    for (const std::string& argument : c.arguments) *os << "'" << argument << "' ";
}

class RenderToolBadInput : public RenderTool, public ::testing::WithParamInterface<BadInputCase> {
protected:
    /// State files with one fault each, named after it.
    void writeStateFiles() {
        const std::string head = R"({"format": "mirel-state", "formatVersion": 1, )";
        const std::vector<std::pair<std::string, std::string>> files{
            {"notjson.json", "dryWet = 50\n"},
            {"otherformat.json", R"({"format": "lyss-presets", "formatVersion": 1})"},
            {"newer.json", R"({"format": "mirel-state", "formatVersion": 2})"},
            {"parameterlist.json", head + R"("parameters": [50, 30]})"},
            {"parametertext.json", head + R"("parameters": {"dryWet": "50"}})"},
            {"unknownparameter.json", head + R"("parameters": {"dryWett": 50}})"},
            {"curvepairs.json", head + R"("spectralCurve": [[20, 200], [20000, 100]]})"},
        };
        for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
    }
};

TEST_P(RenderToolBadInput, FailsWithOneLineAndLosesNothing) {
    writeInput();
    writeInput("three.wav", 3);
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink("in.wav", dir / "link.wav");
    { std::ofstream(dir / "notes.wav") << "not a sound file\n"; }
    writeStateFiles();
    { std::ofstream(dir / "out.wav") << "the previous render\n"; }
    const std::string previousOutput = fileBytes(dir / "out.wav");
    const std::string input = fileBytes(dir / "in.wav");
    const std::set<std::string> files = dir.listing();

    const ToolRun run = dir.run(kRender, GetParam().arguments);

    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.standardError.starts_with("mirel-render: ")) << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
    EXPECT_TRUE(run.standardError.ends_with("\n")) << run.standardError;
    EXPECT_EQ(fileBytes(dir / "out.wav"), previousOutput);
    EXPECT_EQ(fileBytes(dir / "in.wav"), input);
    EXPECT_EQ(dir.listing(), files) << "a file was left behind";
}

std::vector<std::string> withFiles(std::vector<std::string> options) {
    options.insert(options.begin(), {"in.wav", "out.wav"});
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderToolBadInput,
    ::testing::Values(
        BadInputCase{"MissingInput", {"missing.wav", "out.wav"}},
        BadInputCase{"UnreadableInput", {"notes.wav", "out.wav"}},
        BadInputCase{"ThreeChannels", {"three.wav", "out.wav"}},
        BadInputCase{"NoOutput", {"in.wav"}},
        BadInputCase{"ExtraArgument", {"in.wav", "out.wav", "more.wav"}},
        BadInputCase{"UnknownExtension", {"in.wav", "out.mp3"}},
        BadInputCase{"OutputIsInput", {"in.wav", "in.wav"}},
        BadInputCase{"OutputIsInputSpeltOtherwise", {"in.wav", "sub/../in.wav"}},
        BadInputCase{"OutputIsLinkToInput", {"link.wav", "in.wav"}},
        BadInputCase{"OutputIsInputThroughLink", {"in.wav", "link.wav"}},
        BadInputCase{"UnknownOption", withFiles({"--loudness", "3"})},
        BadInputCase{"SingleDashParameter", withFiles({"-dryWet", "50"})},
        BadInputCase{"MissingValue", withFiles({"--dryWet"})},
        BadInputCase{"NumberWithUnit", withFiles({"--inputGain", "-6dB"})},
        BadInputCase{"NotANumber", withFiles({"--dryWet", "nan"})},
        BadInputCase{"Infinite", withFiles({"--outputGain", "-inf"})},
        BadInputCase{"AboveRange", withFiles({"--dryWet", "100.5"})},
        BadInputCase{"BelowRange", withFiles({"--lfoRate", "0.001"})},
        BadInputCase{"UnknownModeName", withFiles({"--mode", "reverse"})},
        BadInputCase{"ModeAboveRange", withFiles({"--mode", "3"})},
        BadInputCase{"BlockZero", withFiles({"--block", "0"})},
        BadInputCase{"BlockAboveMaximum", withFiles({"--block", "1025"})},
        BadInputCase{"BlockFraction", withFiles({"--block", "17.5"})},
        BadInputCase{"TempoZero", withFiles({"--tempo", "0"})},
        BadInputCase{"NegativeTail", withFiles({"--tail", "-1"})},
        BadInputCase{"CurveTrailingComma", withFiles({"--curve", "20:200,"})},
        BadInputCase{"CurveWithoutColon", withFiles({"--curve", "20-200"})},
        BadInputCase{"CurveThreeFields", withFiles({"--curve", "20:200:5"})},
        BadInputCase{"CurveNotNumbers", withFiles({"--curve", "low:200"})},
        BadInputCase{"CurveEmpty", withFiles({"--curve", ""})},
        BadInputCase{"PresetNumberTooHigh", withFiles({"--preset", "4"})},
        BadInputCase{"PresetPartOfName", withFiles({"--preset", "granular"})},
        // A bad state stops the run before anything, the state to save included, is written.
        BadInputCase{"StateMissing", withFiles({"--state", "missing.json", "--save-state", "saved.json"})},
        BadInputCase{"StateIsDirectory", withFiles({"--state", "sub", "--save-state", "saved.json"})},
        BadInputCase{"StateNotJSON", withFiles({"--state", "notjson.json", "--save-state", "saved.json"})},
        BadInputCase{"StateOtherFormat", withFiles({"--state", "otherformat.json", "--save-state", "saved.json"})},
        BadInputCase{"StateNewerVersion", withFiles({"--state", "newer.json", "--save-state", "saved.json"})},
        BadInputCase{"StateParameterList", withFiles({"--state", "parameterlist.json", "--save-state", "saved.json"})},
        BadInputCase{"StateParameterText", withFiles({"--state", "parametertext.json", "--save-state", "saved.json"})},
        BadInputCase{"StateUnknownParameter",
                     withFiles({"--state", "unknownparameter.json", "--save-state", "saved.json"})},
        BadInputCase{"StateCurveOfPairs", withFiles({"--state", "curvepairs.json", "--save-state", "saved.json"})},
        BadInputCase{"StateEmptyName", withFiles({"--state", ""})},
        BadInputCase{"SaveStateIsInput", withFiles({"--save-state", "in.wav"})},
        BadInputCase{"SaveStateIsOutput", withFiles({"--save-state", "sub/../out.wav"})},
        BadInputCase{"SaveStateIsDirectory", withFiles({"--save-state", "sub"})},
        BadInputCase{"SaveStateWithUnwritableOutput", {"in.wav", "nowhere/out.wav", "--save-state", "saved.json"}}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

} // namespace
} // namespace mirel::test
