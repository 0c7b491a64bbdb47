/*
 * Computes spread statistics over the figures of several passes and turns them into a stability
 * verdict. `evaluate_strict_stability` extracts the decode, prefill and TTFT series with
 * `figures_of` and computes range and coefficient of variation for each. It then picks the
 * representative pass with `select_representative_pass` and tests each metric against
 * `kRangeLimits` and `kCvLimits` to build the reason and retry texts. The functions are free
 * functions that take spans and return values; none keeps state between calls.
 */
#include "benchmark/stability_policy.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "common/join.hpp"
#include "common/number_text.hpp"

namespace corvalite::benchmark {
namespace {

// The division has no guard for an empty span; `range_pct` and `coefficient_of_variation_pct` call
// this only after checking for at least two values.
double mean_of(std::span<const double> values) {
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}

// One figure of every pass, in pass order.
std::vector<double> figures_of(std::span<const PassTiming> passes, double PassTiming::*figure) {
    // The member pointer chooses the field; for example, `&PassTiming::decode_tok_s` yields each
    // pass's decode rate.
    std::vector<double> values;
    values.reserve(passes.size());
    for (const PassTiming& p : passes) values.push_back(p.*figure);
    return values;
}

// "Within" is <=; a percentage that is not a number is never within its limit.
bool within(double value, double limit) { return value <= limit; }

// The measured range and cv are printed with `two_decimals`, and the limits with `one_decimal`.
std::string failed_metric_text(std::string_view metric, double range, double range_limit, double cv, double cv_limit) {
    return fmt::format("{} range {}% > {}% and cv {}% > {}%", metric, two_decimals(range), one_decimal(range_limit),
                       two_decimals(cv), one_decimal(cv_limit));
}

}  // namespace

// Non-finite values are dropped before sorting, because a NaN breaks the strict weak ordering that
// `std::sort` requires.
double median_finite(std::span<const double> values) {
    std::vector<double> kept;
    for (double v : values) {
        if (std::isfinite(v)) {
            kept.push_back(v);
        }
    }
    if (kept.empty()) {
        return 0.0;
    }
    // With an odd count the middle value is returned, so {5, 1, 9} gives 5. With an even count the
    // two middle values are averaged, so {3, 1, 4, 2} sorts to 1, 2, 3, 4 with mid = 2 and gives
    // (2 + 3) / 2 = 2.5.
    std::sort(kept.begin(), kept.end());
    const std::size_t mid = kept.size() / 2;
    if (kept.size() % 2 == 1) {
        return kept[mid];
    }
    return (kept[mid - 1] + kept[mid]) * 0.5;
}

double range_pct(std::span<const double> values) {
    if (values.size() < 2) {
        return 0.0;
    }
    const double mean = mean_of(values);
    if (mean <= 0) {  // false for not-a-number, which then propagates
        return 0.0;
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Example: decode rates 100, 104 and 98 have a mean of 100.67 and a spread of 6, giving about
    // 5.96%.
    return (*hi - *lo) / mean * 100.0;
}

// Divides by n, not n - 1, so this is the population deviation. For 100, 104 and 98, the squared
// deviations sum to 18.67, the variance is 6.22, the deviation is 2.49, and the result is about
// 2.48%.
double coefficient_of_variation_pct(std::span<const double> values) {
    if (values.size() < 2) {
        return 0.0;
    }
    const double mean = mean_of(values);
    // A NaN mean fails this test, so the NaN carries through into the result instead of becoming
    // 0.
    if (mean <= 0) {
        return 0.0;
    }
    double squares = 0;
    for (double v : values) {
        squares += (v - mean) * (v - mean);
    }
    const double variance = squares / static_cast<double>(values.size());
    return std::sqrt(variance) / mean * 100.0;
}

std::uint64_t select_representative_pass(std::span<const PassTiming> passes) {
    // With one pass, index 0 is the only choice; an empty span also returns 0 even though it has
    // no pass.
    if (passes.size() < 2) {
        return 0;
    }
    // The medians skip non-finite figures, so one broken pass does not move the reference point.
    const double m_d = median_finite(figures_of(passes, &PassTiming::decode_tok_s));
    const double m_p = median_finite(figures_of(passes, &PassTiming::prefill_tok_s));
    const double m_t = median_finite(figures_of(passes, &PassTiming::ttft_ms_p50));
    // Weighted relative distance, with the denominator floored at 1e-9 so a zero median cannot
    // divide by zero. Example: medians of 100 decode, 500 prefill and 200 TTFT, and a pass with
    // 102, 490 and 210, give 0.02*0.5 + 0.02*0.3 + 0.05*0.2 = 0.026.
    auto distance = [&](const PassTiming& p) {
        return std::abs(p.decode_tok_s - m_d) / std::max(std::abs(m_d), 1e-9) * 0.5 +
               std::abs(p.prefill_tok_s - m_p) / std::max(std::abs(m_p), 1e-9) * 0.3 +
               std::abs(p.ttft_ms_p50 - m_t) / std::max(std::abs(m_t), 1e-9) * 0.2;
    };
    std::uint64_t best = 0;
    double best_distance = distance(passes[0]);
    for (std::size_t i = 1; i < passes.size(); ++i) {
        const double d = distance(passes[i]);
        const bool closer = d < best_distance;
        // A NaN distance compares false both ways, so it counts as a tie and the faster decode
        // decides. Because `>` is strict, an exact tie on decode keeps the earlier pass.
        const bool undecided = d == best_distance || std::isnan(d) || std::isnan(best_distance);
        if (closer || (undecided && passes[i].decode_tok_s > passes[best].decode_tok_s)) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// With fewer than two passes, every range and cv is 0, so every metric is within its limits and
// the verdict is Stable with pass 0 selected.
StabilityEvaluation evaluate_strict_stability(std::span<const PassTiming> passes) {
    const std::vector<double> decode_values = figures_of(passes, &PassTiming::decode_tok_s);
    const std::vector<double> prefill_values = figures_of(passes, &PassTiming::prefill_tok_s);
    const std::vector<double> ttft_values = figures_of(passes, &PassTiming::ttft_ms_p50);
    StabilityEvaluation e;
    e.decode_range_pct = range_pct(decode_values);
    e.prefill_range_pct = range_pct(prefill_values);
    e.ttft_range_pct = range_pct(ttft_values);
    e.decode_cv_pct = coefficient_of_variation_pct(decode_values);
    e.prefill_cv_pct = coefficient_of_variation_pct(prefill_values);
    e.ttft_cv_pct = coefficient_of_variation_pct(ttft_values);
    e.selected_pass_index = select_representative_pass(passes);

    struct Metric {
        std::string_view name;
        double range, range_limit, cv, cv_limit;
    };
    const Metric metrics[] = {
        {"decode", e.decode_range_pct, kRangeLimits.decode_pct, e.decode_cv_pct, kCvLimits.decode_pct},
        {"prefill", e.prefill_range_pct, kRangeLimits.prefill_pct, e.prefill_cv_pct, kCvLimits.prefill_pct},
        {"ttft", e.ttft_range_pct, kRangeLimits.ttft_pct, e.ttft_cv_pct, kCvLimits.ttft_pct},
    };
    // A metric fails only when both its range and its cv exceed their limits. In the 100/104/98
    // example, a decode range of 5.96% is over the 4.0 limit, but a cv of 2.48% is within the 2.5
    // limit, so decode passes. Because `within` uses <=, a NaN counts as exceeding.
    for (const Metric& m : metrics) {
        if (!within(m.range, m.range_limit) && !within(m.cv, m.cv_limit)) {
            e.failed_metrics.push_back(failed_metric_text(m.name, m.range, m.range_limit, m.cv, m.cv_limit));
        }
    }

    // The reason lists the failures in decode, prefill, TTFT order, joined with "; ".
    if (!e.failed_metrics.empty()) {
        e.run_quality_status = RunQuality::Unstable;
        e.run_quality_reason = "strict stability failed: " + join(e.failed_metrics, "; ");
        e.retry_guidance = kRetryGuidanceUnstable;
    } else {
        e.run_quality_status = RunQuality::Stable;
        e.run_quality_reason = fmt::format(
            "passed strict stability policy (range/cv: decode {}%/{}%, prefill {}%/{}%, ttft {}%/{}%)",
            two_decimals(e.decode_range_pct), two_decimals(e.decode_cv_pct), two_decimals(e.prefill_range_pct),
            two_decimals(e.prefill_cv_pct), two_decimals(e.ttft_range_pct), two_decimals(e.ttft_cv_pct));
        e.retry_guidance = kRetryGuidanceStable;
    }
    return e;
}

}  // namespace corvalite::benchmark
