/*
 * Checks how the strict JSON reader shows values in its messages: floats keep a decimal and are
 * written without an exponent, and strings are quoted with escapes.
 */
#include "common/json_reader.hpp"

#include <string>

#include <gtest/gtest.h>

namespace corvalite::strict_json {
namespace {

TEST(JsonValueDisplay, FloatsAndStringsAreShownAsSerdeShowsThem) {
    EXPECT_EQ(float_display(1.0), "1.0");
    EXPECT_EQ(float_display(-0.0), "-0.0");
    EXPECT_EQ(float_display(1500), "1500.0");
    EXPECT_EQ(float_display(0.1), "0.1");
    EXPECT_EQ(float_display(1.5e-7), "0.00000015");
    EXPECT_EQ(float_display(1e21), "1000000000000000000000.0");
    // The explicit length 13 keeps the embedded NUL and the bytes after it.
    EXPECT_EQ(describe_string_value(std::string("a\"\\\n\t\r\0\x01\x7f\xC3\xA9\xC2\xA0", 13)),
              "string \"a\\\"\\\\\\n\\t\\r\\0\\u{1}\\u{7f}\xC3\xA9\\u{a0}\"");
}

}  // namespace
}  // namespace corvalite::strict_json
