/*
 * Tests two number parsers. parse_decimal_float accepts an optional sign, digits with an optional
 * point, an optional exponent, and case-insensitive infinity and NaN words. It returns nullopt for
 * anything else, including surrounding whitespace. parse_unsigned_decimal accepts an optional '+'
 * and ASCII digits within the uint64 range.
 */
#include "results_service/answer_numbers.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace corvalite::results_service {
namespace {

// Overflowing text gives ±infinity, not nullopt.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Overflow gives ±infinity and underflow gives 0. Huge exponents stay finite when the mantissa is
// zero or very long, and "0.0000001e310" is 1e-7 × 1e310 = 1e303. So the exponent is combined with
// the mantissa's scale before overflow is judged.
TEST(AnswerNumbers, DecimalFloatTexts) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"87.5", 87.5},
        {"-87.5", -87.5},
        {"+3", 3.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"+.5e1", 5.0},
        {"1E-2", 0.01},
        {"1e+2", 100.0},
        {"0", 0.0},
        {"007", 7.0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0.0},
        {"0.000e99999999999999999999", 0.0},
        {"12345678901234567890123456789e-9999999999", 0.0},
        {"0.0000001e310", 1e303},
        {"INF", kInf},
        {"-infinity", -kInf},
        {"", std::nullopt},
        {".", std::nullopt},
        {"+", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
        {"in", std::nullopt},
        {"nan(1)", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1_000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals checks presence and value together, so an accepted text with a wrong
        // value and a wrongly refused text both fail here.
        EXPECT_EQ(parse_decimal_float(c.text), c.value);
    }
    // NaN never compares equal to itself, so it cannot be checked through the table and is tested
    // with isnan instead.
    const auto nan = parse_decimal_float("-NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

// The largest accepted value is the uint64 maximum, and one more is refused. "-0" is refused
// because no minus sign is allowed, and a non-ASCII digit is refused.
TEST(AnswerNumbers, UnsignedDecimalTexts) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"0", 0},
        {"+7", 7},
        {"0120", 120},
        {"18446744073709551615", 18446744073709551615u},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"++7", std::nullopt},
        {"1e3", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_unsigned_decimal(c.text), c.value);
    }
}

}  // namespace
}  // namespace corvalite::results_service
