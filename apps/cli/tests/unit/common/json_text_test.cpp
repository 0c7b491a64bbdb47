/*
 * Checks the JSON text writers built on nlohmann's json types. pretty_json_text must match the
 * library's two-space dump except for floats, and compact_json_text gives the same values on one
 * line. Helpers build values from floats, optionals and chosen members. Floats take their shortest
 * round-trip form with a decimal kept, and NaN or infinity become null.
 */
#include "common/json_text.hpp"

#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

using Json = nlohmann::ordered_json;

TEST(PrettyJson, LaysOutLikeTheLibraryForEverythingButFloats) {
    Json doc;
    doc["z"] = "text \"quoted\" \n";
    doc["a"] = Json::array();
    doc["o"] = Json::object();
    doc["n"] = nullptr;
    doc["b"] = false;
    doc["i"] = -3;
    doc["u"] = std::uint64_t{18446744073709551615u};
    doc["nested"] = Json{{"list", Json{1, "two", Json::array()}}};
    // Comparing against dump(2) ties every non-float layout, escapes and the largest unsigned
    // value included, to the library's own output.
    EXPECT_EQ(pretty_json_text(doc), doc.dump(2));
    EXPECT_EQ(pretty_json_text(Json::array()), "[]");
}

TEST(PrettyJson, FloatsAreShortestAndKeepADecimal) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {50.0, "50.0"},
        {0.0, "0.0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1571.931807752287, "1571.931807752287"},  // the library writes 1571.9318077522871
        {292.5067667998687, "292.5067667998687"},
        {1e20, "1e20"},
        {1.5e-7, "1.5e-7"},
        {0.00012, "0.00012"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(pretty_json_text(Json(c.in)), c.out) << c.out;
    EXPECT_EQ(pretty_json_text(Json{{"x", 1.0}}), "{\n  \"x\": 1.0\n}");
}

// The lone 0xff byte is not valid UTF-8, so it is written as the three-byte replacement sequence.
TEST(PrettyJson, InvalidUtf8IsReplaced) {
    EXPECT_EQ(pretty_json_text(Json(std::string("a\xff"
                                                "b"))),
              "\"a\xef\xbf\xbd"
              "b\"");
}

TEST(CompactJson, OneLineWithTheSameNumbersAndStrings) {
    Json doc;
    doc["z"] = "a\xff";
    doc["a"] = Json{1.0, 0.1, nullptr, true, Json::object(), Json::array()};
    doc["n"] = std::numeric_limits<double>::quiet_NaN();
    doc["nested"] = Json{{"k", -3}};
    EXPECT_EQ(compact_json_text(doc),
              "{\"z\":\"a\xef\xbf\xbd\",\"a\":[1.0,0.1,null,true,{},[]],\"n\":null,\"nested\":{\"k\":-3}}");
    EXPECT_EQ(compact_json_text(Json(1571.931807752287)), "1571.931807752287");
}

// nlohmann::json keeps object keys sorted, and byte order puts uppercase B before a. Both writers
// keep that order at every depth.
TEST(SortedJson, KeysInByteOrderAtEveryLevel) {
    nlohmann::json doc;
    doc["b"] = 1.5;
    doc["B"] = nlohmann::json{{"y", 2}, {"x", 1}};
    doc["a"] = nlohmann::json::array({nlohmann::json{{"d", 0.0}, {"c", "t"}}});
    EXPECT_EQ(compact_json_text(doc), R"({"B":{"x":1,"y":2},"a":[{"c":"t","d":0.0}],"b":1.5})");
    // The replace error handler gives the same treatment of bad UTF-8 that the writers use.
    EXPECT_EQ(pretty_json_text(doc), doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

TEST(JsonValues, Float32KeepsItsShortestFormAndNonFiniteIsNull) {
    // json_float32 keeps the float's own shortest text, so 0.1f prints as 0.1 rather than the
    // digits of its wider double value.
    EXPECT_EQ(compact_json_text(json_float32(0.1f)), "0.1");
    EXPECT_EQ(compact_json_text(json_float32(15.984375f)), "15.984375");
    EXPECT_EQ(compact_json_text(json_float32(24.0f)), "24.0");
    EXPECT_EQ(compact_json_text(json_float32(1e20f)), "1e20");
    EXPECT_TRUE(json_float32(std::numeric_limits<float>::infinity()).is_null());
    EXPECT_TRUE(json_number(std::numeric_limits<double>::quiet_NaN()).is_null());
    EXPECT_EQ(json_optional(std::optional<int>()), nullptr);
    EXPECT_EQ(json_optional(std::optional<int>(3)), 3);
}

TEST(JsonValues, MembersAreCopiedInTheNamedOrder) {
    const Json source{{"a", 1}, {"b", 2}, {"c", 3}};
    // Keys come out in the order asked for, and a name missing from the source is skipped.
    EXPECT_EQ(compact_json_text(json_members(source, {"c", "a", "missing"})), R"({"c":3,"a":1})");
}

}  // namespace
}  // namespace corvalite
