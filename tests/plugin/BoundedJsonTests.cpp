// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
//
// Reading outside JSON: nesting up to the limit is read, anything deeper is refused early, and
// every failure is one line.
#include "plugin/BoundedJson.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mirel::test {
namespace {

/// `levels` arrays, or objects under the key "a", each inside the one before.
std::string nested(int levels, bool objects) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += objects ? "{\"a\":" : "[";
    text += "1";
    for (int i = 0; i < levels; ++i) text += objects ? "}" : "]";
    return text;
}

template <class JsonType>
class BoundedJson : public testing::Test {};

using JsonTypes = testing::Types<nlohmann::json, nlohmann::ordered_json>;
TYPED_TEST_SUITE(BoundedJson, JsonTypes);

TYPED_TEST(BoundedJson, ReadsNestingUpToTheLimitAndRefusesDeeper) {
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "arrays");
        const std::optional<TypeParam> deepest = tryParseBoundedJson<TypeParam>(nested(kMaxJsonNesting, objects));
        ASSERT_TRUE(deepest.has_value());
        EXPECT_EQ(deepest->dump(), nested(kMaxJsonNesting, objects));
        for (const int levels : {kMaxJsonNesting + 1, 20000}) {
            EXPECT_FALSE(tryParseBoundedJson<TypeParam>(nested(levels, objects)).has_value()) << levels;
            EXPECT_THROW(
                {
                    try {
                        parseBoundedJson<TypeParam>(nested(levels, objects));
                    } catch (const JsonReadError& error) {
                        EXPECT_STREQ(error.what(), "not JSON (nested deeper than 32 levels)");
                        throw;
                    }
                },
                JsonReadError);
        }
    }
}

TYPED_TEST(BoundedJson, RefusesTextThatIsNotJsonWithOneLine) {
    // A syntax error, a number beyond a double (the library's own error would escape as another
    // exception type), text after the value.
    for (const char* text : {"", "[1, 2", "1e400", "[1] x", "{\"a\": 1,}"}) {
        try {
            parseBoundedJson<TypeParam>(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const JsonReadError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("not JSON (", 0), 0u) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_EQ(message.find("[json.exception"), std::string::npos) << message;
        }
        EXPECT_FALSE(tryParseBoundedJson<TypeParam>(text).has_value()) << text;
    }
}

} // namespace
} // namespace mirel::test
