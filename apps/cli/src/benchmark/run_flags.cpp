/*
 * Formats the run-flag strings that carry a number, printing ranges through two_decimals. Prompt
 * and pass numbers are written as given, so callers pass them 1-based.
 */
#include "benchmark/run_flags.hpp"

#include <fmt/format.h>

#include "common/number_text.hpp"

namespace corvalite::benchmark::flags {

// score code passes index + 1, so the first prompt appears as prompt1.
std::string prefill_probe_variance(std::uint32_t prompt_number, double range_pct) {
    return fmt::format("prefill_probe_variance_prompt{}_high_{}pct", prompt_number, two_decimals(range_pct));
}

std::string decode_variance_high(double range_pct) {
    return fmt::format("decode_variance_high_{}pct", two_decimals(range_pct));
}

std::string prefill_variance_high(double range_pct) {
    return fmt::format("prefill_variance_high_{}pct", two_decimals(range_pct));
}

std::string ttft_variance_high(double range_pct) {
    return fmt::format("ttft_variance_high_{}pct", two_decimals(range_pct));
}

std::string strict_stability_enabled(std::uint32_t runs) {
    // runs is the pass count: 3 gives strict_stability_enabled_3runs.
    return fmt::format("strict_stability_enabled_{}runs", runs);
}

std::string strict_stability_selected_pass(std::uint64_t pass_number) {
    return fmt::format("strict_stability_selected_pass_{}", pass_number);
}

std::string strict_stability_decode_range(double range_pct) {
    // Unlike the variance flags these carry no pct suffix; the range value ends the text.
    return "strict_stability_decode_range_pct_" + two_decimals(range_pct);
}

std::string strict_stability_prefill_range(double range_pct) {
    return "strict_stability_prefill_range_pct_" + two_decimals(range_pct);
}

std::string strict_stability_ttft_range(double range_pct) {
    return "strict_stability_ttft_range_pct_" + two_decimals(range_pct);
}

}  // namespace corvalite::benchmark::flags
