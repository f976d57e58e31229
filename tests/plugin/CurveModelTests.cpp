// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve model: identifiers, curve points and their JSON form, the processing modes, the
// axis mappings, the default curve and the spectrum gradient.
#include "plugin/CurveCodec.h"
#include "plugin/CurveControlPoint.h"
#include "support/CurvePrinting.h"
#include "plugin/MirelCurveConstants.h"
#include "plugin/SpectralModeModel.h"
#include "uuid/UUID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

namespace mirel::test {
namespace {

namespace constants = MirelCurveConstants;

const UUID kKnownId = *UUID::parse("01234567-89AB-CDEF-0123-456789ABCDEF");

// --- Identifiers ---------------------------------------------------------------------------

TEST(UUIDTest, RandomIdentifiersAreVersion4InCanonicalUpperCaseAndDistinct) {
    const std::regex canonical("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<UUID> seen;
    for (int i = 0; i < 1000; ++i) {
        const UUID id = UUID::random();
        ASSERT_TRUE(std::regex_match(id.string(), canonical)) << id.string();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

struct ParseCase {
    const char* text;
    bool valid;
};

void PrintTo(const ParseCase& value, std::ostream* out) { *out << '"' << value.text << '"'; }

class UUIDParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UUIDParse, AcceptsOnlyTheHyphenated36CharacterFormInEitherCase) {
    const std::optional<UUID> parsed = UUID::parse(GetParam().text);
    ASSERT_EQ(parsed.has_value(), GetParam().valid);
    if (parsed) {
        EXPECT_EQ(*parsed, kKnownId);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, UUIDParse, testing::Values(
    ParseCase{"01234567-89AB-CDEF-0123-456789ABCDEF", true},
    ParseCase{"01234567-89ab-cdef-0123-456789abcdef", true},
    ParseCase{"01234567-89aB-CdEf-0123-456789AbCdEf", true},
    ParseCase{"", false},
    ParseCase{"01234567-89AB-CDEF-0123-456789ABCDE", false},     // 35 characters
    ParseCase{"01234567-89AB-CDEF-0123-456789ABCDEF0", false},   // 37 characters
    ParseCase{"0123456789ABCDEF0123456789ABCDEF", false},        // no hyphens
    ParseCase{"012345678-9AB-CDEF-0123-456789ABCDEF", false},    // hyphen misplaced
    ParseCase{"01234567-89AB-CDEF-0123-456789ABCDEG", false},    // not hexadecimal
    ParseCase{"{1234567-89AB-CDEF-0123-456789ABCDE}", false},
    ParseCase{" 1234567-89AB-CDEF-0123-456789ABCDEF", false},
    ParseCase{"01234567-89AB-CDEF-0123+456789ABCDEF", false}));

TEST(UUIDTest, TextFormRoundTripsAndIsUpperCase) {
    EXPECT_EQ(UUID::parse("01234567-89ab-cdef-0123-456789abcdef")->string(),
              "01234567-89AB-CDEF-0123-456789ABCDEF");
    const UUID id = UUID::random();
    EXPECT_EQ(UUID::parse(id.string()), id);
}

TEST(UUIDTest, OrdersByBytesAndHashesEqualIdentifiersAlike) {
    const UUID low = *UUID::parse("00000000-0000-0000-0000-0000000000FF");
    const UUID high = *UUID::parse("01000000-0000-0000-0000-000000000000");
    EXPECT_LT(low, high);
    EXPECT_LT(UUID{}, low);
    EXPECT_EQ(std::hash<UUID>{}(kKnownId), std::hash<UUID>{}(*UUID::parse(kKnownId.string())));
    const std::unordered_set<UUID> ids{low, high, kKnownId, *UUID::parse(kKnownId.string())};
    EXPECT_EQ(ids.size(), 3u);
}

// --- Curve points --------------------------------------------------------------------------

std::optional<CurveControlPoint> decode(const char* text) {
    return curveControlPointFromJson(Json::parse(text));
}

TEST(CurveControlPointTest, IsWrittenWithUpperCaseIdAndKeysInOrder) {
    const CurveControlPoint point{kKnownId, 20.0f, 200.0f};
    EXPECT_EQ(toJson(point)->dump(), R"({"id":"01234567-89AB-CDEF-0123-456789ABCDEF","freq":20,"delay":200})");
}

TEST(CurveControlPointTest, RoundTripsThroughTextToTheSame32BitValues) {
    const float awkward[] = {0.1f, 1.0f / 3.0f, 19999.998f, std::nextafter(1000.0f, 2000.0f), 1e-7f,
                             std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                             -0.0f, -12.5f};
    for (float value : awkward) {
        const CurveControlPoint point{UUID::random(), value, 2000.0f - value};
        const std::string text = toJson(point)->dump();
        const std::optional<CurveControlPoint> back = decode(text.c_str());
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, point) << text;
        EXPECT_EQ(std::signbit(back->freq), std::signbit(value)) << text;
    }
}

TEST(CurveControlPointTest, ReadsLowerCaseIdentifiersAndMembersInAnyOrder) {
    const std::optional<CurveControlPoint> point =
        decode(R"({"delay": 400, "freq": 1000.5, "id": "01234567-89ab-cdef-0123-456789abcdef"})");
    ASSERT_TRUE(point);
    EXPECT_EQ(*point, (CurveControlPoint{kKnownId, 1000.5f, 400.0f}));
}

class CurveControlPointDecodingError : public testing::TestWithParam<const char*> {};

TEST_P(CurveControlPointDecodingError, GivesNoPoint) {
    EXPECT_FALSE(decode(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Documents, CurveControlPointDecodingError, testing::Values(
    R"({"freq": 20, "delay": 200})",
    R"({"id": "01234567-89AB-CDEF-0123-456789ABCDEF", "delay": 200})",
    R"({"id": "01234567-89AB-CDEF-0123-456789ABCDEF", "freq": 20})",
    R"({"id": 5, "freq": 20, "delay": 200})",
    R"({"id": "01234567-89AB-CDEF-0123-456789ABCDEF", "freq": "20", "delay": 200})",
    R"({"id": "01234567-89AB-CDEF-0123-456789ABCDEF", "freq": 20, "delay": null})",
    R"({"id": "01234567-89AB-CDEF-0123-456789ABCDEF", "freq": true, "delay": 200})",
    R"({"id": "0123456789ABCDEF0123456789ABCDEF", "freq": 20, "delay": 200})",
    R"({"id": "01234567-89AB-CDEF-0123-456789ABCDEX", "freq": 20, "delay": 200})",
    R"({"id": "01234567-89AB-CDEF-0123-456789ABCDEF", "freq": 1e39, "delay": 200})",
    R"(["01234567-89AB-CDEF-0123-456789ABCDEF", 20, 200])"));

TEST(CurveControlPointTest, NonFiniteValuesCannotBeWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> values[] = {{nan, 1.0f}, {1.0f, nan}, {inf, 1.0f}, {1.0f, -inf}};
    for (const auto& [freq, delay] : values) {
        EXPECT_FALSE(toJson(CurveControlPoint{kKnownId, freq, delay})) << freq << " " << delay;
    }
}

TEST(CurveControlPointTest, NewPointsGetFreshIdentifiersAndTheKernelFormDropsThem) {
    const CurveControlPoint a = CurveControlPoint::fromKernel({100.0f, 50.0f});
    const CurveControlPoint b = CurveControlPoint::fromKernel({100.0f, 50.0f});
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.toKernel(), b.toKernel());
    EXPECT_EQ(a.toKernel(), (CurvePoint{100.0f, 50.0f}));
}

// --- Modes ---------------------------------------------------------------------------------

TEST(SpectralModeModelTest, RawValuesNamesAndOrder) {
    EXPECT_EQ(spectralModeFromRawValue(-1), std::nullopt);
    EXPECT_EQ(spectralModeFromRawValue(3), std::nullopt);
    EXPECT_EQ(spectralModeFromRawValue(2), SpectralMode::scatter);
    const char* names[] = {"Delay", "Freeze", "Scatter"};
    for (int32_t raw = 0; raw < 3; ++raw) {
        const SpectralMode mode = kAllSpectralModes[static_cast<size_t>(raw)];
        EXPECT_EQ(rawValue(mode), raw);
        EXPECT_EQ(spectralModeFromRawValue(raw), mode);
        EXPECT_EQ(displayName(mode), names[raw]);
    }
}

// --- Axes, default curve and colours -------------------------------------------------------

struct AxisCase {
    float hertz;
    float position;
};

void PrintTo(const AxisCase& value, std::ostream* out) { *out << value.hertz << " Hz"; }

class FrequencyAxis : public testing::TestWithParam<AxisCase> {};

TEST_P(FrequencyAxis, MapsTheClampedFrequencyOnTheLogAxis) {
    EXPECT_NEAR(constants::frequencyToPosition(GetParam().hertz), GetParam().position, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, FrequencyAxis, testing::Values(
    AxisCase{10.0f, 0.0f}, AxisCase{20.0f, 0.0f}, AxisCase{200.0f, 1.0f / 3.0f}, AxisCase{2000.0f, 2.0f / 3.0f},
    AxisCase{20000.0f, 1.0f}, AxisCase{96000.0f, 1.0f}));

TEST(CurveAxesTest, InverseMappingsClampToTheirRanges) {
    EXPECT_FLOAT_EQ(constants::positionToFrequency(0.0f), 20.0f);
    EXPECT_NEAR(constants::positionToFrequency(2.0f / 3.0f), 2000.0f, 0.01f);
    EXPECT_FLOAT_EQ(constants::positionToFrequency(1.0f), 20000.0f);
    EXPECT_EQ(constants::positionToFrequency(-0.5f), 20.0f);
    EXPECT_EQ(constants::positionToFrequency(1.5f), 20000.0f);
    for (float hertz : {31.5f, 440.0f, 7777.0f}) {
        EXPECT_NEAR(constants::positionToFrequency(constants::frequencyToPosition(hertz)), hertz, hertz * 1e-5f);
    }
    EXPECT_FLOAT_EQ(constants::delayToPosition(500.0f), 0.25f);
    EXPECT_FLOAT_EQ(constants::delayToPosition(3000.0f), 1.5f); // drawn as given, not clamped
    EXPECT_FLOAT_EQ(constants::positionToDelay(0.25f), 500.0f);
    EXPECT_EQ(constants::positionToDelay(-0.1f), 0.0f);
    EXPECT_EQ(constants::positionToDelay(1.2f), 2000.0f);
}

TEST(DefaultCurveTest, IsTheKernelsDefaultWithIdentifiersFixedForTheProcess) {
    const std::vector<CurveControlPoint>& points = constants::defaultPoints();
    ASSERT_EQ(points.size(), kDefaultCurve.size());
    std::set<UUID> ids;
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].toKernel(), kDefaultCurve[i]);
        ids.insert(points[i].id);
    }
    EXPECT_EQ(ids.size(), points.size());
    EXPECT_EQ(constants::defaultPoints(), points);
    EXPECT_EQ(&constants::defaultPoints(), &points);
}

struct ColourCase {
    float p;
    float red, green, blue; // 0 to 255
};

void PrintTo(const ColourCase& value, std::ostream* out) { *out << "p = " << value.p; }

class SpectrumColour : public testing::TestWithParam<ColourCase> {};

TEST_P(SpectrumColour, InterpolatesBetweenTheStops) {
    const ColourCase& expected = GetParam();
    const Colour colour = constants::spectrumColor(expected.p);
    EXPECT_NEAR(colour.r * 255.0f, expected.red, 1e-3f);
    EXPECT_NEAR(colour.g * 255.0f, expected.green, 1e-3f);
    EXPECT_NEAR(colour.b * 255.0f, expected.blue, 1e-3f);
    EXPECT_EQ(colour.a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Positions, SpectrumColour, testing::Values(
    ColourCase{0.0f, 0, 100, 255}, ColourCase{0.15f, 0, 156, 255}, ColourCase{0.3f, 0, 212, 255},
    ColourCase{0.45f, 90, 136, 255}, ColourCase{0.6f, 180, 60, 255}, ColourCase{0.8f, 217.5f, 52.5f, 189},
    ColourCase{1.0f, 255, 45, 123}));

} // namespace
} // namespace mirel::test
