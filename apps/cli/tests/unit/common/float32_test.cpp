/*
 * Checks the float helpers. saturating_u32 turns a float into an unsigned count, and
 * narrow_to_float rounds a double to a float. parse_float32 reads a strict decimal word, and two
 * writers give the shortest text that reads back as the same float, one plain and one for JSON.
 */
#include "common/float32.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fractions truncate toward zero. Negatives, -0, NaN and -inf give 0, while 2^32 and above, +inf
// included, clamp to 4294967295.
TEST(SaturatingU32, TruncatesAndSaturates) {
    const struct {
        float in;
        std::uint32_t out;
    } cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.99f, 0},
        {1.0f, 1},
        {6363.96f, 6363},
        {-1.0f, 0},
        {-kInf, 0},
        {kNaN, 0},
        {4294967040.0f, 4294967040u},  // the largest float below 2^32
        {4294967296.0f, 4294967295u},
        {1e30f, 4294967295u},
        {kInf, 4294967295u},
    };
    for (const auto& c : cases) EXPECT_EQ(saturating_u32(c.in), c.out) << c.in;
}

TEST(NarrowToFloat, RoundsToNearestAndSaturatesToInfinity) {
    EXPECT_EQ(narrow_to_float(82.6), 82.6f);
    EXPECT_EQ(narrow_to_float(23.98828125), 23.98828125f);
    // Between the largest float 0x1.fffffep127 and 2^128 the halfway point is 0x1.ffffffp127. This
    // input lies below it, so it rounds down to the maximum.
    EXPECT_EQ(narrow_to_float(0x1.fffffefp127), std::numeric_limits<float>::max());
    EXPECT_EQ(narrow_to_float(0x1.ffffffp127), kInf);  // the halfway point rounds to even: infinity
    EXPECT_EQ(narrow_to_float(-1e300), -kInf);
    EXPECT_EQ(narrow_to_float(std::numeric_limits<double>::infinity()), kInf);
    EXPECT_TRUE(std::isnan(narrow_to_float(std::nan(""))));
}

// 3.4028236e38 lies past the halfway point above the largest float, so it reads as infinity. 0e999
// is zero despite its exponent.
TEST(ParseFloat32, AcceptsWhatADecimalReaderAccepts) {
    const struct {
        const char* in;
        float out;
    } ok[] = {
        {"8", 8.0f},      {"3.8", 3.8f},   {"+2.5", 2.5f},       {"-4", -4.0f},
        {"1.", 1.0f},     {".5", 0.5f},    {"1e3", 1000.0f},     {"2.5E-1", 0.25f},
        {"1.e2", 100.0f}, {"inf", kInf},   {"-Infinity", -kInf}, {"1e50", kInf},
        {"-1e50", -kInf}, {"1e-50", 0.0f}, {"0e999", 0.0f},      {"3.4028236e38", kInf},
    };
    for (const auto& c : ok) {
        const auto v = parse_float32(c.in);
        ASSERT_TRUE(v.has_value()) << c.in;
        EXPECT_EQ(*v, c.out) << c.in;
    }
    ASSERT_TRUE(parse_float32("NaN").has_value());
    EXPECT_TRUE(std::isnan(*parse_float32("nan")));
    // Only an exact literal is accepted: blanks, commas, hex, NaN payloads and trailing letters
    // all give an empty result.
    for (const char* bad : {"", " 8", "8 ", "b", ".", "+", "1e", "1e+", "0x10", "nan(1)", "1,5", "--1", "8x"})
        EXPECT_FALSE(parse_float32(bad).has_value()) << '"' << bad << '"';
}

// 23.98828125f prints as 23.988281 because those eight digits already read back as the same float.
// Large and tiny values are written out in full, not with an exponent.
TEST(FloatText, ShortestWithoutExponentOrTrailingZeros) {
    const struct {
        float in;
        const char* out;
    } cases[] = {
        {6.0f, "6"},
        {1.5f, "1.5"},
        {230.0f, "230"},
        {0.95f, "0.95"},
        {6.5f, "6.5"},
        {0.0f, "0"},
        {23.98828125f, "23.988281"},
        {1e20f, "100000000000000000000"},
        {1.5e-7f, "0.00000015"},
        {-2.5f, "-2.5"},
        {kNaN, "NaN"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortest_float_text(c.in), c.out);
}

// Unlike the plain form, a whole number keeps .0, very large or small values use an exponent, and
// NaN or infinity become null. 123456789 is not a float: the nearest is 123456792, whose shortest
// round-trip digits are 12345679, hence 123456790.0.
TEST(FloatText, JsonKeepsADecimalAndIsShortest) {
    const struct {
        float in;
        const char* out;
    } cases[] = {
        {6.0f, "6.0"},
        {0.95f, "0.95"},
        {0.5f, "0.5"},
        {24.0f, "24.0"},
        {0.0f, "0.0"},
        {1.2273617f, "1.2273617"},  // a value a 64-bit Grisu writer prints as 1.2273617000000001
        {23.98828125f, "23.988281"},
        {0.001f, "0.001"},
        {1e20f, "1e20"},
        {1.5e-7f, "1.5e-7"},
        {123456789.0f, "123456790.0"},
        {kNaN, "null"},
        {kInf, "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_float_text(c.in), c.out);
}

}  // namespace
}  // namespace corvalite
