/*
 * Sets the run-level fields of a CanonicalRunResult from the passes it stands for.
 * complete_fast_run and complete_strict_run build the pass timings, judge them with
 * evaluate_strict_stability and hand a RunJudgement to complete_run, which fills pass count,
 * selected pass, quality, session total and timing version, then derives leaderboard readiness
 * from the fields it has just set. The verdict travels beside the result in CompletedRun.
 */
#include "benchmark/run_completion.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/execution_profile.hpp"
#include "benchmark/run_flags.hpp"

namespace corvalite::benchmark {
namespace {

QualityLabel quality_of(const StabilityEvaluation& e) { return {e.run_quality_status, e.run_quality_reason}; }

}  // namespace

// The session total is summed before the passes are moved into the result, and
// leaderboard_ready_for runs last because it reads strict_mode and run_quality_status set above.
CanonicalRunResult complete_run(CanonicalRunResult r, RunJudgement judgement) {
    double session_total = 0;
    for (const PassTiming& t : judgement.passes) session_total += t.total_time_s;
    r.strict_mode = judgement.strict;
    r.strict_pass_count = static_cast<std::uint32_t>(judgement.passes.size());
    // Stored 1-based: index 0 becomes pass 1.
    r.strict_selected_pass = static_cast<std::uint32_t>(judgement.selected_pass_index + 1);
    r.run_quality_status = judgement.quality.status;
    r.run_quality_reason = std::move(judgement.quality.reason);
    r.session_total_seconds = session_total;
    r.pass_timings = std::move(judgement.passes);
    r.timing_semantics_version = std::string(kTimingSemanticsVersion);
    r.leaderboard_ready = leaderboard_ready_for(r);
    return r;
}

CompletedRun complete_fast_run(CanonicalRunResult pass) {
    std::vector<PassTiming> timings{pass_timing_of(pass, 1)};
    StabilityEvaluation e = evaluate_strict_stability(timings);
    // The single pass is judged by the same policy as a strict run, but the judgement is marked
    // not strict, which keeps it off the leaderboard.
    RunJudgement judgement{std::move(timings), e.selected_pass_index, false, quality_of(e)};
    return {complete_run(std::move(pass), std::move(judgement)), std::move(e)};
}

CompletedRun complete_strict_run(const std::vector<CanonicalRunResult>& passes) {
    std::vector<PassTiming> timings = pass_timings_of(passes);
    StabilityEvaluation e = evaluate_strict_stability(timings);
    // A copy of the chosen pass, so the caller's vector is left unchanged; at() bounds-checks the
    // selected index and throws on an empty vector.
    CanonicalRunResult r = passes.at(e.selected_pass_index);
    // The strict flags are appended after the pass's own flags, with the selected pass given
    // 1-based.
    r.run_flags.push_back(flags::strict_stability_enabled(static_cast<std::uint32_t>(passes.size())));
    r.run_flags.push_back(flags::strict_stability_selected_pass(e.selected_pass_index + 1));
    r.run_flags.push_back(flags::strict_stability_decode_range(e.decode_range_pct));
    r.run_flags.push_back(flags::strict_stability_prefill_range(e.prefill_range_pct));
    r.run_flags.push_back(flags::strict_stability_ttft_range(e.ttft_range_pct));
    // The spreads over the passes replace the representative's own per-prompt spreads.
    r.stability_decode_range_pct = e.decode_range_pct;
    r.stability_prefill_range_pct = e.prefill_range_pct;
    r.stability_ttft_range_pct = e.ttft_range_pct;
    RunJudgement judgement{std::move(timings), e.selected_pass_index, true, quality_of(e)};
    return {complete_run(std::move(r), std::move(judgement)), std::move(e)};
}

bool leaderboard_ready_for(const CanonicalRunResult& r) {
    return r.strict_mode && r.execution_profile == ExecutionProfileKind::VerifiedGpu &&
           r.run_quality_status == RunQuality::Stable &&
           std::find(r.run_flags.begin(), r.run_flags.end(), flags::kModelSha256Mismatch) == r.run_flags.end();
}

std::uint64_t measured_seconds(double total_time_s) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // Written as a negated test so that NaN, zero and negative values all return 0.
    if (!(total_time_s > 0)) return 0;
    // 2^64 as a double; anything at or above it saturates.
    if (total_time_s >= 18446744073709551616.0) return kMax;
    // Truncates toward zero: 59.9 s gives 59.
    return static_cast<std::uint64_t>(total_time_s);
}

}  // namespace corvalite::benchmark
