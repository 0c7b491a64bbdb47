#include "benchmark/run_completion.hpp"

#include <algorithm>
#include <limits>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/execution_profile.hpp"
#include "benchmark/run_flags.hpp"
#include "benchmark/stability_policy.hpp"

namespace corvalite::benchmark {

bool leaderboard_ready_for(const CanonicalRunResult& r) {
    return r.strict_mode && r.execution_profile == ExecutionProfileKind::VerifiedGpu &&
           r.run_quality_status == RunQuality::Stable &&
           std::find(r.run_flags.begin(), r.run_flags.end(), flags::kModelSha256Mismatch) == r.run_flags.end();
}

CanonicalRunResult complete_run_for_submission(CanonicalRunResult r) {
    const PassTiming own_pass = pass_timing_of(r, 1);
    if (!r.strict_mode) {
        const StabilityEvaluation e = evaluate_strict_stability({&own_pass, 1});
        r.run_quality_status = e.run_quality_status;
        r.run_quality_reason = e.run_quality_reason;
    }
    if (r.session_total_seconds <= 0) r.session_total_seconds = r.total_time_s;
    if (r.pass_timings.empty()) r.pass_timings = {own_pass};
    if (r.timing_semantics_version.empty()) r.timing_semantics_version = std::string(kTimingSemanticsVersion);
    r.leaderboard_ready = leaderboard_ready_for(r);
    return r;
}

std::uint64_t measured_seconds(double total_time_s) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (!(total_time_s > 0)) return 0;
    // 2^64 as a double; anything at or above it saturates.
    if (total_time_s >= 18446744073709551616.0) return kMax;
    return static_cast<std::uint64_t>(total_time_s);
}

}  // namespace corvalite::benchmark
