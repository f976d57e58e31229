// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// The curve's one JSON codec: which curves each place's rules read and which they refuse, in
// one table, and numbers written in their fewest digits that read back as the same floats.
#include "plugin/CurveCodec.h"
#include "support/CurvePrinting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mirel::test {
namespace {

/// What a place reads of a curve: its number of points, or `kRefused`.
constexpr int kRefused = -1;

struct CurveCase {
    const char* name;
    std::string text;
    int preset;    ///< kPresetCurveRules
    int fullState; ///< kFullStateCurveRules
    int stateFile; ///< kStateFileCurveRules
};

void PrintTo(const CurveCase& curveCase, std::ostream* out) { *out << curveCase.text; }

#define ID1 "\"id\":\"01234567-89AB-CDEF-0123-456789ABCDEF\","
#define ID2 "\"id\":\"fedcba98-7654-3210-fedc-ba9876543210\","

std::string manyPoints(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::string(R"({"freq":)") + std::to_string(20 + i) + R"(,"delay":5})";
    }
    return text + "]";
}

const CurveCase kCurveCases[] = {
    {"Empty", "[]", 0, 0, 0},
    {"Pairs", R"([{"freq":20,"delay":200},{"freq":20000,"delay":100.5}])", kRefused, 2, 2},
    {"PointsWithIds", "[{" ID1 R"("freq":20,"delay":200},{)" ID2 R"("freq":50,"delay":1}])", 2, kRefused, kRefused},
    {"OnePointWithId", "[{" ID1 R"("freq":20,"delay":200}])", 1, kRefused, kRefused},
    {"MalformedId", R"([{"id":"01234567-89AB-CDEF-0123-456789ABCDEX","freq":20,"delay":200}])", kRefused, kRefused,
     kRefused},
    {"PointWithoutDelay", R"([{"freq":20,"delay":200},{"freq":50},{"freq":90,"delay":3}])", kRefused, 2, kRefused},
    {"EveryPointIncomplete", R"([{"freq":20},{"delay":3}])", kRefused, 0, kRefused},
    {"OtherNumberMember", R"([{"freq":20,"delay":200,"q":1},{"freq":50,"delay":1}])", kRefused, 2, kRefused},
    {"OtherTextMember", "[{" ID1 R"("freq":20,"delay":200,"name":"x"}])", 1, kRefused, kRefused},
    {"FrequencyAsText", R"([{"freq":"20","delay":200},{"freq":50,"delay":1}])", kRefused, kRefused, kRefused},
    {"DelayAsNull", "[{" ID1 R"("freq":20,"delay":null}])", kRefused, kRefused, kRefused},
    {"BeyondAFloat", R"([{"freq":20,"delay":1e39},{"freq":50,"delay":1}])", kRefused, kRefused, kRefused},
    {"OffTheAxes", R"([{"freq":0,"delay":200},{"freq":50,"delay":2500}])", kRefused, 2, kRefused},
    {"OnePoint", R"([{"freq":20,"delay":200}])", kRefused, 1, kRefused},
    {"ThirtyTwoPoints", manyPoints(32), kRefused, 32, 32},
    {"ThirtyThreePoints", manyPoints(33), kRefused, 33, kRefused},
    {"NotAList", R"({"freq":20,"delay":200})", kRefused, kRefused, kRefused},
    {"ElementNotAnObject", R"([{"freq":20,"delay":200},[20000,100]])", kRefused, kRefused, kRefused},
    {"NotJson", R"([{"freq":20,)", kRefused, kRefused, kRefused},
};

class CurveRules : public testing::TestWithParam<CurveCase> {};

int pointsRead(const std::string& text, const CurveReadRules& rules) {
    const auto points = readCurveText(text, rules);
    return points ? int(points->size()) : kRefused;
}

TEST_P(CurveRules, ReadWhatEachPlaceAccepts) {
    const CurveCase& curveCase = GetParam();
    EXPECT_EQ(pointsRead(curveCase.text, kPresetCurveRules), curveCase.preset) << "presets";
    EXPECT_EQ(pointsRead(curveCase.text, kFullStateCurveRules), curveCase.fullState) << "full state";
    EXPECT_EQ(pointsRead(curveCase.text, kStateFileCurveRules), curveCase.stateFile) << "state file";
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveRules, testing::ValuesIn(kCurveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveWriter, WritesTheFewestDigitsThatReadBackAsTheSameFloats) {
    EXPECT_EQ(curveToText(std::vector<CurvePoint>{{20.0f, 200.0f}, {0.1f, 1999.999f}}),
              R"([{"freq":20,"delay":200},{"freq":0.1,"delay":1999.999}])");
    const float awkward[] = {1.0f / 3.0f, std::nextafter(1000.0f, 2000.0f), 1e-7f,
                             std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(), -0.0f,
                             -12.5f, 16777217.0f, 3e14f};
    std::vector<CurvePoint> curve;
    for (float value : awkward) curve.push_back({value, 1.0f - value});
    const std::optional<std::string> text = curveToText(curve);
    ASSERT_TRUE(text);
    const auto back = readCurveText(*text, kFullStateCurveRules);
    ASSERT_TRUE(back) << *text;
    ASSERT_EQ(back->size(), curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>((*back)[i].freq), std::bit_cast<uint32_t>(curve[i].freq)) << *text;
        EXPECT_EQ(std::bit_cast<uint32_t>((*back)[i].delay), std::bit_cast<uint32_t>(curve[i].delay)) << *text;
    }
    EXPECT_FALSE(curveToText(std::vector<CurvePoint>{{std::nanf(""), 1.0f}})) << "JSON holds no NaN";
}

// The audio unit's property-list form is read under the same rules as the JSON form.
TEST(CurveStateEntry, ReadsAsTheJsonFormUnderTheFullStateRules) {
    const std::vector<CurvePoint> curve{{20.0f, 200.0f}, {123.456f, 0.1f}};
    EXPECT_EQ(readCurveEntry(curveToStateEntry(curve), kFullStateCurveRules), curve);
    PropertyList withText = curveToStateEntry(curve);
    (*(*withText.asArray())[1].asDictionary())["id"] = "A";
    EXPECT_FALSE(readCurveEntry(withText, kFullStateCurveRules)) << "numbers only";
    PropertyList withoutDelay = curveToStateEntry(curve);
    (*withoutDelay.asArray())[0].asDictionary()->erase("delay");
    EXPECT_EQ(readCurveEntry(withoutDelay, kFullStateCurveRules),
              std::vector<CurvePoint>(curve.begin() + 1, curve.end()));
}

} // namespace
} // namespace mirel::test
