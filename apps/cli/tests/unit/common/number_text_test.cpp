/*
 * Checks the fixed-point writers: fixed_decimal rounds to a given number of places, one_decimal
 * and two_decimals apply it to floats and doubles, and round_to_tenth rounds to one place.
 * Non-finite values are spelled NaN, inf and -inf, whatever the sign of the NaN.
 */
#include "common/number_text.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FixedDecimal, WritesTheDecimalsAndSpellsNonFiniteValues) {
    const struct {
        double in;
        int places;
        const char* out;
    } cases[] = {
        {9.516, 2, "9.52"}, {2.0, 1, "2.0"},    {42.4, 0, "42"},   {-3.14159, 3, "-3.142"},
        {0.0, 2, "0.00"},   {kNaN, 2, "NaN"},   {-kNaN, 1, "NaN"},  // fmt alone would write "nan" and "-nan"
        {kInf, 2, "inf"},   {-kInf, 0, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed_decimal(c.in, c.places), c.out) << c.in << " " << c.places;
}

TEST(FixedDecimal, OneAndTwoDecimalsOfFloatsAndDoubles) {
    EXPECT_EQ(one_decimal(6.0f), "6.0");
    EXPECT_EQ(one_decimal(0.0f), "0.0");
    // 23.98828125 rounds up at one place, giving 24.0.
    EXPECT_EQ(one_decimal(23.98828125f), "24.0");
    EXPECT_EQ(one_decimal(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(one_decimal(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(two_decimals(1571.931807752287), "1571.93");
    EXPECT_EQ(two_decimals(kNaN), "NaN");
}

// 0.25 and 0.75 are exact binary halves, so these cases test the tie rule: 0.25 goes to 0.3 and
// -0.25 to -0.3.
TEST(RoundToTenth, RoundsHalvesAwayFromZero) {
    const std::pair<double, double> cases[] = {{0.25, 0.3}, {-0.25, -0.3}, {0.75, 0.8}, {2.0, 2.0}, {0.04, 0.0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(round_to_tenth(in), out) << in;
    EXPECT_TRUE(std::isnan(round_to_tenth(std::nan(""))));
}

}  // namespace
}  // namespace corvalite
