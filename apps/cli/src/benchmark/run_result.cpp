/*
 * Derives `PassTiming` records from pass results, taking the `score_*` figures and not the
 * `real_*` ones, so the stability policy judges the scored values.
 */
#include "benchmark/run_result.hpp"

namespace corvalite::benchmark {

PassTiming pass_timing_of(const CanonicalRunResult& result, std::uint32_t pass_index) {
    return PassTiming{pass_index, result.score_decode_tok_s, result.score_prefill_tok_s, result.score_ttft_ms_p50,
                      result.total_time_s};
}

std::vector<PassTiming> pass_timings_of(const std::vector<CanonicalRunResult>& passes) {
    std::vector<PassTiming> timings;
    timings.reserve(passes.size());
    // Index i becomes number i + 1; for example, the third pass (i = 2) is numbered 3.
    for (std::size_t i = 0; i < passes.size(); ++i) {
        timings.push_back(pass_timing_of(passes[i], static_cast<std::uint32_t>(i + 1)));
    }
    return timings;
}

}  // namespace corvalite::benchmark
