#pragma once
// Whether several canonical passes agree closely enough to count as stable, why,
// and which pass represents them. Pure functions: no state, no output.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/run_result.hpp"

namespace corvalite::benchmark {

/// One limit in percent for each of the three measured metrics.
struct MetricLimits {
    double decode_pct = 0;
    double prefill_pct = 0;
    double ttft_pct = 0;
};

/// Range limits of the strict policy; a single pass labels itself stable within them too.
inline constexpr MetricLimits kRangeLimits{4.0, 5.0, 8.0};
/// Coefficient-of-variation limits of the strict policy.
inline constexpr MetricLimits kCvLimits{2.5, 3.0, 4.5};
/// Per-prompt spreads above which a pass flags its variance (TTFT tighter than its label).
inline constexpr MetricLimits kPassVarianceFlagLimits{4.0, 5.0, 6.0};

inline constexpr std::string_view kRetryGuidanceUnstable =
    "Retry with background applications closed, stable thermals, and no concurrent GPU workloads.";
inline constexpr std::string_view kRetryGuidanceStable = "No retry needed.";

/// The stability verdict over a list of passes (fields in the order of its JSON form).
struct StabilityEvaluation {
    double decode_range_pct = 0;
    double prefill_range_pct = 0;
    double ttft_range_pct = 0;
    double decode_cv_pct = 0;
    double prefill_cv_pct = 0;
    double ttft_cv_pct = 0;
    std::uint64_t selected_pass_index = 0;  ///< 0-based
    RunQuality run_quality_status = RunQuality::Unstable;
    std::string run_quality_reason;
    std::vector<std::string> failed_metrics;  ///< decode, prefill, ttft order
    std::string retry_guidance;

    friend bool operator==(const StabilityEvaluation&, const StabilityEvaluation&) = default;
};

/// The median of the finite values; 0 when there is none.
double median_finite(std::span<const double> values);

/// (max - min) / mean x 100; 0 for fewer than two values or a mean <= 0. Not-finite input
/// is not filtered, so it yields not-a-number.
double range_pct(std::span<const double> values);

/// Population standard deviation / mean x 100; 0 for fewer than two values or a mean <= 0.
double coefficient_of_variation_pct(std::span<const double> values);

/// 0-based index of the pass closest to the medians of all passes (decode weighs 0.5,
/// prefill 0.3, ttft 0.2); a tie goes to the faster decode, then to the earlier pass.
std::uint64_t select_representative_pass(std::span<const PassTiming> passes);

/// Judges the passes' decode, prefill and TTFT figures against their range and coefficient
/// limits (a metric fails only when it exceeds both) and chooses the representative pass.
StabilityEvaluation evaluate_strict_stability(std::span<const PassTiming> passes);

}  // namespace corvalite::benchmark
