#include "benchmark/run_completion.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "benchmark/canonical_profile.hpp"

namespace corvalite::benchmark {
namespace {

// A single compatibility pass as the fast pass loop returns it, before the workflow's touches.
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

TEST(RunCompletion, ASinglePassIsJudgedOnItsOwnAndStaysOffTheLeaderboard) {
    const CanonicalRunResult r = complete_run_for_submission(fast_pass());
    EXPECT_EQ(run_quality_text(r.run_quality_status), "stable");
    EXPECT_EQ(r.run_quality_reason,
              "passed strict stability policy (range/cv: decode 0.00%/0.00%, prefill 0.00%/0.00%, ttft 0.00%/0.00%)");
    ASSERT_EQ(r.pass_timings.size(), 1u);
    EXPECT_EQ(r.pass_timings[0], (PassTiming{1, 50.5, 400.25, 20.0, 41.9}));
    EXPECT_EQ(r.session_total_seconds, 41.9);
    EXPECT_EQ(r.timing_semantics_version, kTimingSemanticsVersion);
    EXPECT_FALSE(r.leaderboard_ready);
}

TEST(RunCompletion, FieldsThePassLoopFilledAreKept) {
    CanonicalRunResult strict = fast_pass();
    strict.strict_mode = true;
    strict.session_total_seconds = 120.0;
    strict.pass_timings = {{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}};
    strict.timing_semantics_version = "v9";
    const CanonicalRunResult r = complete_run_for_submission(strict);
    EXPECT_EQ(run_quality_text(r.run_quality_status), "unstable");  // a strict run keeps its verdict
    EXPECT_EQ(r.session_total_seconds, 120.0);
    EXPECT_EQ(r.pass_timings.size(), 2u);
    EXPECT_EQ(r.timing_semantics_version, "v9");
}

TEST(RunCompletion, LeaderboardNeedsStrictVerifiedStableAndTheExpectedModel) {
    CanonicalRunResult ready = fast_pass();
    ready.strict_mode = true;
    ready.execution_profile = ExecutionProfileKind::VerifiedGpu;
    ready.run_quality_status = RunQuality::Stable;
    ready.run_flags = {"context_sweep_skipped"};
    EXPECT_TRUE(leaderboard_ready_for(ready));
    EXPECT_TRUE(complete_run_for_submission(ready).leaderboard_ready);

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
        EXPECT_FALSE(complete_run_for_submission(r).leaderboard_ready);
    }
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
