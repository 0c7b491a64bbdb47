/*
 * Checks the strict stability policy, where evaluate_strict_stability turns pass timings into a
 * range and a coefficient-of-variation percentage for each of decode, prefill and ttft. It also
 * yields the failed-metric lines, a status, a reason text and retry guidance, and the index of a
 * representative pass. Table-driven cases build passes with passes_of or pass and compare every
 * output field. range_pct, coefficient_of_variation_pct, median_finite and
 * select_representative_pass are also called directly. The expected figures follow from range over
 * mean and population standard deviation over mean, and a metric fails only when both its range
 * and its cv are above their limits.
 */
#include "benchmark/stability_policy.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvalite::benchmark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Percentages are checked to the two decimals the texts show; NaN must stay NaN.
void expect_pct(double actual, double expected, const char* what) {
    // NaN compares unequal to everything, so EXPECT_NEAR cannot check it; a NaN expectation is
    // tested with isnan instead.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
    } else {
        // 0.005 is half a unit in the second decimal, so any value that rounds to the figure
        // written in the table passes.
        EXPECT_NEAR(actual, expected, 0.005) << what;
    }
}

// Passes with the figures at each position of the three lists (of equal length).
std::vector<PassTiming> passes_of(const std::vector<double>& decode, const std::vector<double>& prefill,
                                  const std::vector<double>& ttft) {
    std::vector<PassTiming> passes;
    for (std::size_t i = 0; i < decode.size(); ++i) {
        // pass_index counts from 1 by position and total time is fixed at 10; only decode, prefill
        // and ttft vary between passes.
        passes.push_back(PassTiming{static_cast<std::uint32_t>(i + 1), decode[i], prefill[i], ttft[i], 10});
    }
    return passes;
}

// One table row holds the per-pass figures, the six expected percentages, the expected
// failed-metric lines and the full reason text.
struct PolicyCase {
    const char* name;
    std::vector<double> decode, prefill, ttft;
    double decode_range, decode_cv, prefill_range, prefill_cv, ttft_range, ttft_cv;
    std::vector<std::string> failed;
    std::string reason;
};

// This is the reason for every case whose six percentages are all zero, with each figure printed
// to two decimals.
const std::string kZeroReason =
    "passed strict stability policy (range/cv: decode 0.00%/0.00%, prefill 0.00%/0.00%, ttft 0.00%/0.00%)";

std::vector<PolicyCase> policy_cases() {
    // Worked figures: decode 100 and 110 have mean 105, so range is 10/105 = 9.52% and cv is 5/105
    // = 4.76%, both above the decode limits of 4.0% and 2.5%. For 100, 100 and 104.5 the mean is
    // 101.5, the range is 4.5/101.5 = 4.43% and the cv is sqrt(13.5/3)/101.5 = 2.09%. Only one
    // limit is exceeded there, so decode passes. With 97.5 and 102.5 the cv lands exactly on 2.5%,
    // which is not above the limit.
    return {
        {"no passes", {}, {}, {}, 0, 0, 0, 0, 0, 0, {}, kZeroReason},
        {"single pass", {50}, {200}, {30}, 0, 0, 0, 0, 0, 0, {}, kZeroReason},
        {"decode 100 and 110 exceed both limits",
         {100, 110},
         {200, 200},
         {30, 30},
         9.52,
         4.76,
         0,
         0,
         0,
         0,
         {"decode range 9.52% > 4.0% and cv 4.76% > 2.5%"},
         "strict stability failed: decode range 9.52% > 4.0% and cv 4.76% > 2.5%"},
        {"range above its limit but cv within is no violation",
         {100, 100, 104.5},
         {200, 200, 200},
         {30, 30, 30},
         4.43,
         2.09,
         0,
         0,
         0,
         0,
         {},
         "passed strict stability policy (range/cv: decode 4.43%/2.09%, prefill 0.00%/0.00%, ttft 0.00%/0.00%)"},
        {"cv exactly at its limit is within",
         {97.5, 102.5},
         {98, 102},
         {30, 30},
         5.0,
         2.5,
         4.0,
         2.0,
         0,
         0,
         {},
         "passed strict stability policy (range/cv: decode 5.00%/2.50%, prefill 4.00%/2.00%, ttft 0.00%/0.00%)"},
        {"zero and negative means give 0", {0, 0, 0}, {-1, -2, 0}, {-5, 3, 0}, 0, 0, 0, 0, 0, 0, {}, kZeroReason},
        {"several violations in metric order",
         {100, 110},
         {100, 120},
         {100, 130},
         9.52,
         4.76,
         18.18,
         9.09,
         26.09,
         13.04,
         {"decode range 9.52% > 4.0% and cv 4.76% > 2.5%", "prefill range 18.18% > 5.0% and cv 9.09% > 3.0%",
          "ttft range 26.09% > 8.0% and cv 13.04% > 4.5%"},
         "strict stability failed: decode range 9.52% > 4.0% and cv 4.76% > 2.5%; prefill range 18.18% > 5.0% "
         "and cv 9.09% > 3.0%; ttft range 26.09% > 8.0% and cv 13.04% > 4.5%"},
        {"not-a-number propagates and counts as a violation",
         {50, kNaN},
         {200, 200},
         {30, kInf},
         kNaN,
         kNaN,
         0,
         0,
         kNaN,
         kNaN,
         {"decode range NaN% > 4.0% and cv NaN% > 2.5%", "ttft range NaN% > 8.0% and cv NaN% > 4.5%"},
         "strict stability failed: decode range NaN% > 4.0% and cv NaN% > 2.5%; ttft range NaN% > 8.0% and cv "
         "NaN% > 4.5%"},
    };
}

// The remaining rows pin these rules. Zero or one pass, and zero or negative means, give zero
// percentages. A NaN decode or an infinite ttft gives NaN, which counts as a failure and prints as
// "NaN%". Failed lines follow decode, prefill, ttft order and are joined with "; " after "strict
// stability failed: ".
TEST(StabilityPolicy, JudgesEachMetricAgainstBothLimits) {
    for (const PolicyCase& c : policy_cases()) {
        SCOPED_TRACE(c.name);
        // passes_of indexes prefill and ttft by the decode length, so a shorter list would be read
        // out of range; these asserts stop the case first.
        ASSERT_EQ(c.prefill.size(), c.decode.size());
        ASSERT_EQ(c.ttft.size(), c.decode.size());
        const StabilityEvaluation e = evaluate_strict_stability(passes_of(c.decode, c.prefill, c.ttft));
        expect_pct(e.decode_range_pct, c.decode_range, "decode range");
        expect_pct(e.decode_cv_pct, c.decode_cv, "decode cv");
        expect_pct(e.prefill_range_pct, c.prefill_range, "prefill range");
        expect_pct(e.prefill_cv_pct, c.prefill_cv, "prefill cv");
        expect_pct(e.ttft_range_pct, c.ttft_range, "ttft range");
        expect_pct(e.ttft_cv_pct, c.ttft_cv, "ttft cv");
        EXPECT_EQ(e.failed_metrics, c.failed);
        EXPECT_EQ(e.run_quality_reason, c.reason);
        // Status text and retry guidance depend only on whether any metric failed.
        EXPECT_EQ(run_quality_text(e.run_quality_status), c.failed.empty() ? "stable" : "unstable");
        EXPECT_EQ(e.retry_guidance, c.failed.empty()
                                        ? "No retry needed."
                                        : "Retry with background applications closed, stable thermals, and no "
                                          "concurrent GPU workloads.");
    }
}

TEST(StabilityPolicy, ExactLimitValuesAreWithin) {
    const std::vector<double> v{97.5, 102.5};
    // The comparison is exact: these inputs must give exactly 2.5 and 4.0. The limit check is a
    // strict greater-than, so a value sitting on the limit stays within.
    EXPECT_EQ(coefficient_of_variation_pct(v), 2.5);
    EXPECT_EQ(range_pct(std::vector<double>{98, 102}), 4.0);
}

TEST(StabilityPolicy, MedianKeepsOnlyFiniteValues) {
    struct Case {
        std::vector<double> values;
        double median;
    };
    // Non-finite values are dropped before the median is taken. {3, inf, 1, NaN, 2} leaves {1, 2,
    // 3} with median 2. An even count averages the middle two, so (1 + 4) / 2 = 2.5. Empty input,
    // or input holding only non-finite values, gives 0.
    const Case cases[] = {
        {{3.0, kInf, 1.0, kNaN, 2.0}, 2.0}, {{4.0, 1.0}, 2.5}, {{}, 0.0}, {{kInf}, 0.0}, {{7.0}, 7.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(median_finite(c.values), c.median);
    }
}

// pass_index is 0 for every pass built here, so the expected selection is the position in the
// vector, not a pass_index.
PassTiming pass(double decode, double prefill = 200, double ttft = 30) {
    return PassTiming{0, decode, prefill, ttft, 10};
}

TEST(StabilityPolicy, RepresentativePassIsClosestToTheMedians) {
    struct Case {
        const char* name;
        std::vector<PassTiming> passes;
        std::uint64_t selected;
    };
    // Worked cases: for 50, 52 and 51 the decode median is 51, so position 2 is chosen. For 100
    // and 110 the median is 105 and both are 5 away, so the tie goes to the faster 110. In the
    // weighting case, pass 1 is off only by 6 in prefill and pass 0 only by 1 in decode, and pass
    // 1 still wins. A NaN distance cannot be ordered, so the faster decode decides, whether that
    // pass comes first or later.
    const Case cases[] = {
        {"no passes", {}, 0},
        {"one pass", {pass(10)}, 0},
        {"median pass wins", {pass(50), pass(52), pass(51)}, 2},
        {"equal distances go to the faster decode", {pass(100), pass(110)}, 1},
        {"identical passes keep the first", {pass(100), pass(100), pass(100)}, 0},
        {"decode weighs more than prefill", {pass(51, 200, 30), pass(50, 206, 30), pass(49, 200, 31)}, 1},
        {"an incomparable distance goes to the faster decode", {pass(50, 200, kNaN), pass(60)}, 1},
        {"an incomparable distance keeps a faster earlier pass", {pass(60), pass(50, kNaN)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(select_representative_pass(c.passes), c.selected);
        // The full evaluation must pick the same pass as the standalone selector.
        EXPECT_EQ(evaluate_strict_stability(c.passes).selected_pass_index, c.selected);
    }
}

}  // namespace
}  // namespace corvalite::benchmark
