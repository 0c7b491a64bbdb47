/*
 * Checks pretty_json_text: nlohmann's two-space layout for everything but floats, and floats in
 * shortest form with a decimal kept. NaN and infinity come out as null, and bad UTF-8 is replaced.
 */
#include "common/pretty_json.hpp"

#include <limits>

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
    EXPECT_EQ(pretty_json_text(doc), doc.dump(2));
    EXPECT_EQ(pretty_json_text(Json::array()), "[]");
}

TEST(PrettyJson, FloatsAreShortestAndKeepADecimal) {
    const struct { double in; const char* out; } cases[] = {
        {50.0, "50.0"}, {0.0, "0.0"}, {-2.5, "-2.5"}, {0.1, "0.1"},
        {1571.931807752287, "1571.931807752287"},  // the library writes 1571.9318077522871
        {292.5067667998687, "292.5067667998687"},
        {1e20, "1e20"}, {1.5e-7, "1.5e-7"}, {0.00012, "0.00012"},
        {std::numeric_limits<double>::quiet_NaN(), "null"}, {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(pretty_json_text(Json(c.in)), c.out) << c.out;
    // Inside an object the float still keeps its decimal, and the member is indented by two
    // spaces.
    EXPECT_EQ(pretty_json_text(Json{{"x", 1.0}}), "{\n  \"x\": 1.0\n}");
}

TEST(PrettyJson, InvalidUtf8IsReplaced) {
    // 0xff cannot start a UTF-8 character, so it becomes the three-byte replacement sequence.
    EXPECT_EQ(pretty_json_text(Json(std::string("a\xff" "b"))), "\"a\xef\xbf\xbd" "b\"");
}

}  // namespace
}  // namespace corvalite
