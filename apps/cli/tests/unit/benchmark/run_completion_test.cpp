#include "benchmark/run_completion.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "benchmark/canonical_profile.hpp"

namespace corvalite::benchmark {
namespace {

// A single compatibility pass as the pass returns it, before the run is completed.
CanonicalRunResult fast_pass() {
    CanonicalRunResult r;
    r.score_decode_tok_s = 50.5;
    r.score_prefill_tok_s = 400.25;
    r.score_ttft_ms_p50 = 20.0;
    r.total_time_s = 41.9;
    r.execution_profile = ExecutionProfileKind::CompatCpu;
    r.run_quality_status = RunQuality::Unstable;
    r.run_quality_reason = "stability thresholds failed";
    return r;
}

// How a strict run of `run` and two other passes was judged, with `run` as the second.
RunJudgement strict_judgement(const CanonicalRunResult& run) {
    return {{{1, 1, 1, 1, 1}, pass_timing_of(run, 2), {3, 3, 3, 3, 3}},
            1,
            true,
            {run.run_quality_status, run.run_quality_reason}};
}

TEST(RunCompletion, ASinglePassIsJudgedOnItsOwnAndStaysOffTheLeaderboard) {
    const CompletedRun completed = complete_fast_run(fast_pass());
    const CanonicalRunResult& r = completed.run;
    EXPECT_EQ(run_quality_text(r.run_quality_status), "stable");
    EXPECT_EQ(r.run_quality_reason,
              "passed strict stability policy (range/cv: decode 0.00%/0.00%, prefill 0.00%/0.00%, ttft 0.00%/0.00%)");
    ASSERT_EQ(r.pass_timings.size(), 1u);
    EXPECT_EQ(r.pass_timings[0], (PassTiming{1, 50.5, 400.25, 20.0, 41.9}));
    EXPECT_EQ(r.session_total_seconds, 41.9);
    EXPECT_EQ(r.timing_semantics_version, kTimingSemanticsVersion);
    EXPECT_FALSE(r.leaderboard_ready);
    // The verdict travels with the run.
    EXPECT_EQ(completed.stability, evaluate_strict_stability(r.pass_timings));
}

TEST(RunCompletion, AStrictRunCarriesItsOwnVerdictOverAllItsPasses) {
    const CanonicalRunResult r = complete_run(fast_pass(), strict_judgement(fast_pass()));
    EXPECT_EQ(run_quality_text(r.run_quality_status), "unstable");  // the verdict given, not a single-pass one
    EXPECT_EQ(r.run_quality_reason, "stability thresholds failed");
    EXPECT_TRUE(r.strict_mode);
    EXPECT_EQ(r.strict_pass_count, 3u);
    EXPECT_EQ(r.strict_selected_pass, 2u);
    EXPECT_DOUBLE_EQ(r.session_total_seconds, 1 + 41.9 + 3);
    EXPECT_EQ(r.pass_timings.size(), 3u);
    EXPECT_EQ(r.timing_semantics_version, "v1.4.1");
}

TEST(RunCompletion, LeaderboardNeedsStrictVerifiedStableAndTheExpectedModel) {
    CanonicalRunResult ready = fast_pass();
    ready.strict_mode = true;
    ready.execution_profile = ExecutionProfileKind::VerifiedGpu;
    ready.run_quality_status = RunQuality::Stable;
    ready.run_flags = {"context_sweep_skipped"};
    EXPECT_TRUE(leaderboard_ready_for(ready));
    EXPECT_TRUE(complete_run(ready, strict_judgement(ready)).leaderboard_ready);

    CanonicalRunResult fast = ready;
    fast.strict_mode = false;
    CanonicalRunResult compat = ready;
    compat.execution_profile = ExecutionProfileKind::CompatCpu;
    CanonicalRunResult unstable = ready;
    unstable.run_quality_status = RunQuality::Unstable;
    CanonicalRunResult mismatch = ready;
    mismatch.run_flags.push_back("model_sha256_mismatch");
    for (const CanonicalRunResult& r : {fast, compat, unstable, mismatch}) {
        EXPECT_FALSE(leaderboard_ready_for(r));
        RunJudgement judgement = strict_judgement(r);
        judgement.strict = r.strict_mode;
        EXPECT_FALSE(complete_run(r, judgement).leaderboard_ready);
    }
    EXPECT_FALSE(complete_fast_run(ready).run.leaderboard_ready);
}

TEST(RunCompletion, MeasuredSecondsAreWholeAndSaturate) {
    EXPECT_EQ(measured_seconds(41.9), 41u);
    EXPECT_EQ(measured_seconds(0.99), 0u);
    EXPECT_EQ(measured_seconds(-3.0), 0u);
    EXPECT_EQ(measured_seconds(std::numeric_limits<double>::quiet_NaN()), 0u);
    EXPECT_EQ(measured_seconds(1e30), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(measured_seconds(std::numeric_limits<double>::infinity()), std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace corvalite::benchmark
