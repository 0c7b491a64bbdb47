/*
 * Drives the command-line value parsers through tables of words: parse_count for unsigned decimal
 * counts, parse_float for float literals and parse_name for choosing a word from a list. Each
 * failing case checks the exact reason text the parser gives, so changing a message breaks these
 * tests.
 */
#include "cli/value_parsers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvalite::cli {
namespace {

TEST(ParseCount, AcceptsUnsignedDecimalsAndReportsTheNumberParsersReasons) {
    struct Case {
        const char* word;
        std::uint64_t value;  // when ok
        const char* reason;   // empty when ok
    };
    // A sign is allowed only as one leading plus, and a minus is refused even on zero. Blanks or
    // separators anywhere count as invalid digits. The largest value is 2^64 - 1, and one more
    // overflows.
    const Case cases[] = {
        {"0", 0, ""},
        {"10", 10, ""},
        {"+5", 5, ""},
        {"007", 7, ""},
        {"18446744073709551615", 18446744073709551615ull, ""},
        {"", 0, "cannot parse integer from empty string"},
        {"+", 0, "invalid digit found in string"},
        {"-", 0, "invalid digit found in string"},
        {"-1", 0, "invalid digit found in string"},
        {"-0", 0, "invalid digit found in string"},
        {"ten", 0, "invalid digit found in string"},
        {" 5", 0, "invalid digit found in string"},
        {"5 ", 0, "invalid digit found in string"},
        {"++5", 0, "invalid digit found in string"},
        {"1_000", 0, "invalid digit found in string"},
        {"18446744073709551616", 0, "number too large to fit in target type"},
        {"99999999999999999999", 0, "number too large to fit in target type"},
        // The first fault in the word wins: the overflow comes before the letter.
        {"99999999999999999999x", 0, "number too large to fit in target type"},
        {"9x9999999999999999999", 0, "invalid digit found in string"},
    };
    for (const auto& c : cases) {
        // Tags each failure with the word under test, since every case shares one set of
        // assertions.
        SCOPED_TRACE(c.word);
        const auto result = parse_count(c.word);
        if (*c.reason == '\0') {
            ASSERT_TRUE(result.ok()) << result.error().message();
            EXPECT_EQ(*result, c.value);
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().message(), c.reason);
        }
    }
}

TEST(ParseFloat, AcceptsDecimalLiteralsInfinityAndNan) {
    struct Case {
        const char* word;
        float value;
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to the even neighbour
    // 16777216. 1e39 is past the float range and becomes infinity, and 1e-50 underflows to zero.
    const Case cases[] = {
        {"7.5", 7.5f},
        {"8", 8.0f},
        {"+5", 5.0f},
        {"-2.25", -2.25f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1E-2", 0.01f},
        {"2.5e+1", 25.0f},
        {"0", 0.0f},
        {"0.1", 0.1f},  // rounded to the nearest float, not through double
        {"16777217", 16777216.0f},
        {"1e39", std::numeric_limits<float>::infinity()},
        {"1e-50", 0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"-Infinity", -std::numeric_limits<float>::infinity()},
        {"INF", std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto result = parse_float(c.word);
        ASSERT_TRUE(result.ok()) << result.error().message();
        EXPECT_EQ(*result, c.value);
    }
    // NaN never compares equal, so it is checked with isnan. Either sign and any letter case are
    // accepted.
    for (const char* word : {"nan", "NaN", "-nan", "+NAN"}) {
        SCOPED_TRACE(word);
        const auto result = parse_float(word);
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(std::isnan(*result));
    }
}

TEST(ParseFloat, RefusesAnythingElseWithItsReason) {
    EXPECT_EQ(parse_float("").error().message(), "cannot parse float from empty string");
    // Hex, NaN payloads, suffixes, doubled signs and a bare point or exponent all share one
    // message, unlike the empty word.
    for (const char* word : {"7,5", ".", "1e", "e5", "+", "-", "1.2.3", " 1", "1 ", "0x10", "nan(1)", "infin", "1e+",
                             "1_0", "--1", "1f", ".e1"}) {
        SCOPED_TRACE(word);
        const auto result = parse_float(word);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message(), "invalid float literal");
    }
}

TEST(ParseName, MatchesExactlyAndCaseSensitively) {
    const std::vector<std::string> names{"pretty", "json", "yaml", "table"};
    // The result is the index of the matching name, here 1 for json and 3 for table.
    EXPECT_EQ(parse_name("json", names), 1u);
    EXPECT_EQ(parse_name("table", names), 3u);
    EXPECT_EQ(parse_name("JSON", names), std::nullopt);
    EXPECT_EQ(parse_name("jso", names), std::nullopt);
    EXPECT_EQ(parse_name("", names), std::nullopt);
}

}  // namespace
}  // namespace corvalite::cli
