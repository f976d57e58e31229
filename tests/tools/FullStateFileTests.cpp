// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The file form of the audio unit's full state: exact round trips and refused documents.
#include "plugin/FullStateFile.h"
#include "plugin/MirelExtensionAudioUnit.h"
#include "plugin/ParameterDescription.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

/// The bit pattern of every number in the value, in document order: equality of these is
/// equality bit for bit, where `==` would take -0 for 0.
void collectNumberBits(const PropertyList& value, std::vector<uint64_t>& bits) {
    if (const double* number = value.asNumber()) bits.push_back(std::bit_cast<uint64_t>(*number));
    if (const PropertyList::Array* array = value.asArray()) {
        for (const PropertyList& element : *array) collectNumberBits(element, bits);
    }
    if (const PropertyList::Dictionary* dictionary = value.asDictionary()) {
        for (const auto& [key, element] : *dictionary) collectNumberBits(element, bits);
    }
}

std::vector<uint64_t> numberBits(const PropertyList& value) {
    std::vector<uint64_t> bits;
    collectNumberBits(value, bits);
    return bits;
}

void expectSameBitForBit(const PropertyList& actual, const PropertyList& expected) {
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(numberBits(actual), numberBits(expected));
}

PropertyList roundTrip(const PropertyList& state) { return fullStateFromJSON(fullStateToJSON(state)); }

/// Floats whose shortest text is long, or that sit next to a rounding boundary.
const std::vector<CurvePoint> kAwkwardCurve{
    {1e-40f, -0.0f},                        // a subnormal frequency, a negative zero delay
    {std::nextafter(20.0f, 0.0f), 0.1f},    // just below a whole number
    {std::nextafter(20.0f, 100.0f), 1e-7f}, // just above it
    {123.456789f, 333.33334f},
    {1000.0001f, 1999.9999f},
    {16777217.0f, std::nextafter(2000.0f, 0.0f)}, // above 2^24: whole, but not every integer is a float
    {3.0e38f, 2000.0f},
};

TEST(FullStateFile, ARealUnitsStateReadsBackBitForBitAndRestoresTheUnit) {
    const auto unit = makeMirelExtensionAudioUnit();
    const std::vector<std::pair<std::string, float>> awkwardValues{
        {"inputGain", -0.0f},   {"outputGain", std::nextafter(12.0f, 0.0f)}, {"dryWet", 33.333332f},
        {"feedback", 0.1f},     {"lfoRate", 0.01f},                           {"lfoDepth", 30.0f},
        {"sourceSensitivity", 1e-30f}, {"mode", 2.0f}};
    for (const auto& parameter : unit->parameterTree()->allParameters()) {
        for (const auto& [identifier, value] : awkwardValues) {
            if (parameter->identifier() == identifier) parameter->setValue(value);
        }
    }
    unit->setSpectralCurve(kAwkwardCurve);
    const PropertyList state = unit->fullState();

    const PropertyList read = roundTrip(state);
    expectSameBitForBit(read, state);

    const auto restored = makeMirelExtensionAudioUnit();
    restored->setFullState(&read);
    expectSameBitForBit(restored->fullState(), state);
}

TEST(FullStateFile, RandomFloatsReadBackBitForBit) {
    std::mt19937 random(20260315);
    std::uniform_int_distribution<uint32_t> bits;
    const auto randomFloat = [&](float low, float high) {
        for (;;) {
            const float value = std::bit_cast<float>(bits(random));
            if (value >= low && value <= high) return value; // also refuses NaN
        }
    };
    PropertyList state = makeMirelExtensionAudioUnit()->fullState();
    for (int document = 0; document < 500; ++document) {
        PropertyList::Array curve;
        for (int point = 0; point < 32; ++point) {
            curve.emplace_back(PropertyList::Dictionary{{"freq", randomFloat(1e-45f, 3.4e38f)},
                                                        {"delay", randomFloat(-0.0f, 2000.0f)}});
        }
        (*state.asDictionary())[kSpectralCurveStateKey] = std::move(curve);
        for (auto& [identifier, value] : *(*state.asDictionary())["parameters"].asDictionary()) {
            const ParameterSpec& description = *parameterSpecs().find(identifier);
            value = randomFloat(description.minValue, description.maxValue);
        }
        const PropertyList read = roundTrip(state);
        ASSERT_EQ(numberBits(read), numberBits(state)) << fullStateToJSON(state);
    }
}

TEST(FullStateFile, DocumentListsParametersInTreeOrderAndOnePointPerLine) {
    const auto unit = makeMirelExtensionAudioUnit();
    unit->setSpectralCurve({{20, 200}, {1000.5f, 0.25f}});
    const std::string text = fullStateToJSON(unit->fullState());

    EXPECT_TRUE(text.starts_with("{\n  \"format\": \"mirel-state\",\n  \"formatVersion\": 1,\n")) << text;
    EXPECT_NE(text.find("\n    {\"freq\": 20, \"delay\": 200},\n    {\"freq\": 1000.5, \"delay\": 0.25}\n"),
              std::string::npos)
        << text;
    size_t previous = 0;
    for (const ParameterSpec* parameter : parameterSpecs().allParameters()) {
        const size_t at = text.find("\n    \"" + parameter->identifier + "\": ");
        ASSERT_NE(at, std::string::npos) << parameter->identifier;
        EXPECT_GT(at, previous) << parameter->identifier << " is out of tree order";
        previous = at;
    }
}

TEST(FullStateFile, APartialDocumentRestoresOnlyWhatItHolds) {
    const auto unit = makeMirelExtensionAudioUnit();
    unit->setSpectralCurve({{20, 100}, {20000, 900}});
    unit->parameterTree()->parameterWithAddress(uint64_t(ParameterAddress::feedback))->setValue(60.0f);

    const PropertyList state = fullStateFromJSON(
        R"({"formatVersion": 1, "parameters": {"dryWet": 80}, "format": "mirel-state", "spectralCurve": []})");
    unit->setFullState(&state);

    EXPECT_FLOAT_EQ(unit->kernel.getParameter(int64_t(ParameterAddress::dryWet)), 80.0f);
    EXPECT_FLOAT_EQ(unit->kernel.getParameter(int64_t(ParameterAddress::feedback)), 60.0f);
    EXPECT_EQ(unit->getSpectralCurve(), (std::vector<CurvePoint>{{20, 100}, {20000, 900}}));
}

struct BadDocument {
    std::string name;
    std::string text;
    std::string expectedInMessage;
};

void PrintTo(const BadDocument& c, std::ostream* os) { *os << c.name; }

class FullStateFileRefuses : public ::testing::TestWithParam<BadDocument> {};

TEST_P(FullStateFileRefuses, WithOneLineNamingTheFault) {
    try {
        fullStateFromJSON(GetParam().text);
        FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(GetParam().expectedInMessage), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

/// A well-formed head followed by `rest`.
std::string state(const std::string& rest) {
    return R"({"format": "mirel-state", "formatVersion": 1)" + (rest.empty() ? "" : ", " + rest) + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Documents, FullStateFileRefuses,
    ::testing::Values(
        BadDocument{"Empty", "", "not JSON"},
        BadDocument{"NotJSON", "dryWet = 50\n", "not JSON (parse error at line 1, column"},
        BadDocument{"NestedTooDeep", state(R"("spectralCurve": )" + std::string(20000, '[') + std::string(20000, ']')),
                    "not JSON (nested deeper than 32 levels)"},
        BadDocument{"NumberBeyondDouble", state(R"("parameters": {"dryWet": 1e400})"), "not JSON (number overflow"},
        BadDocument{"Truncated", state("").substr(0, 20), "not JSON"},
        BadDocument{"NotAnObject", "[1, 2]", "not a JSON object"},
        BadDocument{"NoFormat", R"({"formatVersion": 1})", "\"format\" must be \"mirel-state\""},
        BadDocument{"OtherFormat", R"({"format": "lyss-state", "formatVersion": 1})", "\"format\" must be"},
        BadDocument{"NoVersion", R"({"format": "mirel-state"})", "\"formatVersion\" must be a whole number"},
        BadDocument{"VersionText", R"({"format": "mirel-state", "formatVersion": "1"})", "\"formatVersion\""},
        BadDocument{"VersionFraction", R"({"format": "mirel-state", "formatVersion": 1.5})", "\"formatVersion\""},
        BadDocument{"VersionZero", R"({"format": "mirel-state", "formatVersion": 0})", "\"formatVersion\""},
        BadDocument{"NewerVersion", R"({"format": "mirel-state", "formatVersion": 2})",
                    "format version 2 is newer than this program reads (1)"},
        BadDocument{"UnknownKey", state(R"("spectralcurve": [])"), "unknown key \"spectralcurve\""},
        BadDocument{"OtherComponent", state(R"("component": {"type": "aufx", "subtype": "dely"})"),
                    "\"subtype\" must be \"mirl\""},
        BadDocument{"ComponentNotObject", state(R"("component": "Mirel")"), "\"component\" must be an object"},
        BadDocument{"ParametersNotObject", state(R"("parameters": [50, 30])"), "\"parameters\" must be an object"},
        BadDocument{"ParameterText", state(R"("parameters": {"dryWet": "50"})"), "parameter \"dryWet\" must be a number"},
        BadDocument{"ParameterNull", state(R"("parameters": {"dryWet": null})"), "parameter \"dryWet\" must be a number"},
        BadDocument{"ParameterBeyondFloat", state(R"("parameters": {"dryWet": 1e39})"), "32-bit float"},
        BadDocument{"UnknownParameter", state(R"("parameters": {"dryWett": 50})"), "unknown parameter \"dryWett\""},
        BadDocument{"ParameterOutOfRange", state(R"("parameters": {"dryWet": 150})"),
                    "parameter \"dryWet\": 150 is outside its range 0 to 100"},
        BadDocument{"CurveNotList", state(R"("spectralCurve": {"freq": 20, "delay": 200})"),
                    "\"spectralCurve\" must be a list"},
        BadDocument{"CurvePointNotObject", state(R"("spectralCurve": [{"freq": 20, "delay": 200}, [20000, 100]])"),
                    "\"spectralCurve\" point 2 must be"},
        BadDocument{"CurvePointWithoutDelay", state(R"("spectralCurve": [{"freq": 20, "delay": 200}, {"freq": 50}])"),
                    "point 2 must be"},
        BadDocument{"CurvePointExtraKey",
                    state(R"("spectralCurve": [{"freq": 20, "delay": 200, "id": "A"}, {"freq": 50, "delay": 1}])"),
                    "point 1 must be"},
        BadDocument{"CurveFreqText", state(R"("spectralCurve": [{"freq": "20", "delay": 200}, {"freq": 50, "delay": 1}])"),
                    "point 1 \"freq\" must be a number"},
        BadDocument{"CurveFreqZero", state(R"("spectralCurve": [{"freq": 0, "delay": 200}, {"freq": 50, "delay": 1}])"),
                    "\"freq\" must be above 0 Hz"},
        BadDocument{"CurveDelayBeyondFloat",
                    state(R"("spectralCurve": [{"freq": 20, "delay": 1e39}, {"freq": 50, "delay": 1}])"),
                    "point 1 \"delay\" must be a number within the range of a 32-bit float"},
        BadDocument{"CurveFreqBeyondFloat",
                    state(R"("spectralCurve": [{"freq": 20, "delay": 1}, {"freq": 1e308, "delay": 1}])"),
                    "point 2 \"freq\" must be a number within the range of a 32-bit float"},
        BadDocument{"CurveDelayTooLong",
                    state(R"("spectralCurve": [{"freq": 20, "delay": 2000.5}, {"freq": 50, "delay": 1}])"),
                    "\"delay\" must be 0 to 2000 ms"},
        BadDocument{"CurveOnePoint", state(R"("spectralCurve": [{"freq": 20, "delay": 200}])"), "has 1 point; it takes none or 2 to 32"},
        BadDocument{"CurveOf33Points", state(R"("spectralCurve": [)" + [] {
                        std::string points;
                        for (int i = 1; i <= 33; ++i) points += (i > 1 ? ", " : "") + std::string(R"({"freq": )") +
                                                                std::to_string(i * 100) + R"(, "delay": 10})";
                        return points;
                    }() + "]"),
                    "has 33 points; it takes none or 2 to 32"}),
    [](const ::testing::TestParamInfo<BadDocument>& info) { return info.param.name; });

} // namespace
} // namespace mirel::test
