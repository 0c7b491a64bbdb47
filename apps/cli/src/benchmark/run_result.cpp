#include "benchmark/run_result.hpp"

namespace corvalite::benchmark {

PassTiming pass_timing_of(const CanonicalRunResult& result, std::uint32_t pass_index) {
    return PassTiming{pass_index, result.score_decode_tok_s, result.score_prefill_tok_s,
                      result.score_ttft_ms_p50, result.total_time_s};
}

}  // namespace corvalite::benchmark
