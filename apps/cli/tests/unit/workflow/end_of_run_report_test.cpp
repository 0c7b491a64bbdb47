/*
 * Tests for the end-of-run report: the local class letter, the local assessment label, the
 * summary, score guide and stability blocks, the submission verdict lines and the exit code taken
 * from a results-service answer. Each printer writes into a RecordingOutput. Its text is compared
 * whole or searched for single lines, and passing true to its constructor turns on ANSI colour
 * codes. Runs and hardware come from the payload fixtures, and the accelerated run's decode score
 * of 150.25 is why class C recurs throughout. The stability printer takes the run and a separately
 * computed verdict, so ranges and coefficients can come from different places.
 */
#include "workflow/end_of_run_report.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "support/recording_output.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::workflow {
namespace {

using corvalite::testing::RecordingOutput;
using results_service::testing::accelerated_run;
using results_service::testing::bare_machine;
using results_service::testing::desktop;

TEST(EndOfRunReport, LocalClassByDecodeRate) {
    struct Case {
        double decode;
        std::string_view letter;
    };
    // Adjacent rows mark the cut-offs: 400 is S but 399.99 is A, 80 is D but 79.9 is E. Negative
    // and NaN rates fall through to E.
    const Case cases[] = {{400, "S"},  {399.99, "A"}, {280, "A"},
                          {190, "B"},  {130, "C"},    {80, "D"},
                          {79.9, "E"}, {-1, "E"},     {std::numeric_limits<double>::quiet_NaN(), "E"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decode);
        EXPECT_EQ(workflow::local_class(c.decode), c.letter);
    }
}

TEST(EndOfRunReport, LocalAssessmentByProfileAndReadiness) {
    benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    run.leaderboard_ready = true;
    // For the verified profile, leaderboard_ready picks between the two provisional labels. The
    // CompatCpu label ignores readiness.
    EXPECT_EQ(workflow::local_assessment(run), "Verified GPU (Local Provisional)");
    run.leaderboard_ready = false;
    EXPECT_EQ(workflow::local_assessment(run), "Verified GPU (Provisional, No Leaderboard)");
    run.execution_profile = benchmark::ExecutionProfileKind::CompatCpu;
    run.leaderboard_ready = true;
    EXPECT_EQ(workflow::local_assessment(run), "Real Compatibility (No Leaderboard)");
}

TEST(EndOfRunReport, SummaryOfAnAcceleratedRun) {
    benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    run.leaderboard_ready = true;
    RecordingOutput out;
    workflow::print_run_summary(out, results_service::testing::desktop(), run);
    // Both rules are 63 dashes. Rates print with two decimals and times with one. The context
    // lines say "not measured" because the fixture run has no sweep. Class C follows from 150.25,
    // which lies between the 130 and 190 rows of the class table.
    const std::string rule(63, '-');
    EXPECT_EQ(out.out_text(), "\n" + rule + "\n[SUMMARY] BENCHMARK RESULTS\n" + rule +
                                  "\n"
                                  "  Hardware: NVIDIA GeForce RTX 4090 (24 GB VRAM)\n"
                                  "  Model: TinyLlama 1.1B (Q4_K_M)\n"
                                  "  Backend: llama.cpp (vulkan)\n"
                                  "  Local Assessment: Verified GPU (Local Provisional)\n"
                                  "  Profile: canonical_v1_1_tinyllama_q4km\n"
                                  "  Methodology: v1.1\n"
                                  "  Decode Throughput: 150.25 tok/s\n"
                                  "  Prefill Throughput: 2500.50 tok/s\n"
                                  "  TTFT p50: 12.50 ms\n"
                                  "  Runtime Backend: vulkan\n"
                                  "  GPU Layers: 1000\n"
                                  "  Execution Profile: verified_gpu_v1_1\n"
                                  "  GPU Detected: true\n"
                                  "  GPU Acceleration: true\n"
                                  "  Execution Reason: verified_gpu\n"
                                  "  Max Verified Context: not measured\n"
                                  "  Recommended Context: not measured\n"
                                  "  Local Leaderboard Readiness: YES\n"
                                  "  Strict Mode: enabled (default)\n"
                                  "  Canonical Pass Time: 5.4 s\n"
                                  "  Total Scored Session Time: 16.2 s\n"
                                  "  Run Quality: stable (passed strict stability policy)\n"
                                  "  Memory Architecture: dedicated_discrete | EMM: 22.5 GB\n"
                                  "  Class (local): C\n" +
                                  rule + "\n");
}

TEST(EndOfRunReport, SummaryHardwareAndContextLines) {
    RecordingOutput cpu_only;
    workflow::print_run_summary(cpu_only, results_service::testing::bare_machine(),
                                results_service::testing::accelerated_run());
    // A machine with no GPU prints "CPU only" in place of the name and VRAM.
    EXPECT_NE(cpu_only.out_text().find("  Hardware: CPU only\n"), std::string::npos);

    HardwareInfo small = results_service::testing::desktop();
    // 7.6 GB prints as 8 GB, so VRAM is rounded to a whole number.
    small.gpus[0].vram_gb = 7.6;
    RecordingOutput rounded;
    workflow::print_run_summary(rounded, small, results_service::testing::accelerated_run());
    EXPECT_NE(rounded.out_text().find("  Hardware: NVIDIA GeForce RTX 4090 (8 GB VRAM)\n"), std::string::npos);

    struct Case {
        std::optional<std::uint32_t> max;
        std::optional<std::uint32_t> recommended;
        std::string lines;
    };
    // These sweeps have no levels, so only the two figures differ. A missing recommendation next
    // to a known maximum prints 0 tokens, while both missing prints "not found" and "not
    // available", which differs from the "not measured" shown when there is no sweep.
    const Case cases[] = {
        {4096, 2048, "  Max Verified Context: 4096 tokens\n  Recommended Context: 2048 tokens\n"},
        {4096, std::nullopt, "  Max Verified Context: 4096 tokens\n  Recommended Context: 0 tokens\n"},
        {std::nullopt, std::nullopt, "  Max Verified Context: not found\n  Recommended Context: not available\n"},
    };
    for (const Case& c : cases) {
        benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
        run.context_sweep = benchmark::ContextSweepResult{"v1", {}, c.max, c.recommended};
        RecordingOutput out;
        workflow::print_run_summary(out, results_service::testing::desktop(), run);
        EXPECT_NE(out.out_text().find(c.lines), std::string::npos) << out.out_text();
    }
}

TEST(EndOfRunReport, ScoreGuide) {
    RecordingOutput out;
    workflow::print_score_guide(out, results_service::testing::accelerated_run());
    // The guide uses a 37-dash rule and the same figures and class as the summary.
    EXPECT_EQ(out.out_text(),
              "\n[INFO] SCORE GUIDE\n" + std::string(37, '-') +
                  "\n"
                  "  Decode Throughput: 150.25 tok/s (official leaderboard score, median across canonical prompts)\n"
                  "  Prefill Throughput: 2500.50 tok/s (tie-break 1; prompt processing speed)\n"
                  "  TTFT p50: 12.50 ms (tie-break 2; lower is better)\n"
                  "  Timing: canonical_scored=5.4s | scored_session_total=16.2s\n"
                  "  Class: C\n");
}

// The stability verdict over a run's passes, as the run carries it to its end.
benchmark::StabilityEvaluation verdict_of(const benchmark::CanonicalRunResult& run) {
    // Recomputes the verdict from the pass timings alone, so the coefficients printed below come
    // from the passes and not from the run's stored figures.
    return benchmark::evaluate_strict_stability(run.pass_timings);
}

TEST(EndOfRunReport, StabilityCheckUsesStoredRangesAndTheVerdictsCoefficients) {
    RecordingOutput stable;
    const benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    workflow::print_stability_check(stable, run, verdict_of(run));
    // Ranges are the run's stored percentages, and the coefficients come from the verdict. For
    // example, 0.55% is the population standard deviation of decode rates 149, 150.25 and 151
    // (about 0.825) over their mean (about 150.08); a sample deviation would give about 0.67%.
    EXPECT_EQ(stable.out_text(),
              "\n[INFO] STABILITY CHECK\n" + std::string(37, '-') +
                  "\n"
                  "  strict_mode=true | passes=3 | selected_pass=2\n"
                  "  decode range/cv=1.25% / 0.55% (range limit 4.0%)\n"
                  "  prefill range/cv=2.50% / 0.33% (range limit 5.0%)\n"
                  "  ttft range/cv=3.75% / 0.65% (range limit 8.0%)\n"
                  "  run_quality_status=stable | run_quality_reason=passed strict stability policy\n");

    benchmark::CanonicalRunResult shaky = results_service::testing::accelerated_run();
    // Decode rates of 100, 150 and 200 and prefill rates of 1000, 2000 and 3000 spread far past
    // the 4% and 5% limits, so the verdict lists both metrics and adds retry guidance.
    shaky.pass_timings = {{1, 100, 1000, 10, 5}, {2, 150, 2000, 20, 5}, {3, 200, 3000, 30, 5}};
    RecordingOutput unstable;
    workflow::print_stability_check(unstable, shaky, verdict_of(shaky));
    const std::string& text = unstable.out_text();
    EXPECT_NE(text.find("  failed_metrics=decode range "), std::string::npos) << text;
    EXPECT_NE(text.find(" | prefill range "), std::string::npos) << text;
    EXPECT_NE(text.find("  retry_guidance=Retry with background applications closed"), std::string::npos) << text;

    benchmark::CanonicalRunResult empty = results_service::testing::accelerated_run();
    empty.pass_timings.clear();
    RecordingOutput none;
    workflow::print_stability_check(none, empty, verdict_of(empty));
    // With no passes the stored 1.25% range still prints, the coefficient is 0.00%, and no
    // failed_metrics line appears.
    EXPECT_NE(none.out_text().find("  decode range/cv=1.25% / 0.00% (range limit 4.0%)\n"), std::string::npos);
    EXPECT_EQ(none.out_text().find("failed_metrics"), std::string::npos);
}

TEST(EndOfRunReport, StabilityCheckShowsTheVerdictItIsHanded) {
    const benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    benchmark::StabilityEvaluation verdict = verdict_of(run);
    // Hand-set verdict values are printed as given. The range still comes from the run, which is
    // why 1.25% sits beside 9.50%.
    verdict.decode_cv_pct = 9.5;
    verdict.failed_metrics = {"decode range 9.00% > 4.0% and cv 9.50% > 2.5%"};
    verdict.retry_guidance = "Retry later.";
    RecordingOutput out;
    workflow::print_stability_check(out, run, verdict);
    const std::string& text = out.out_text();
    EXPECT_NE(text.find("  decode range/cv=1.25% / 9.50% (range limit 4.0%)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  failed_metrics=decode range 9.00% > 4.0% and cv 9.50% > 2.5%\n"
                        "  retry_guidance=Retry later.\n"),
              std::string::npos)
        << text;
}

results_service::SubmitResponse eligible_answer() {
    results_service::SubmitResponse a;
    a.submission_id = "sub-1";
    a.validation_status = "accepted";
    a.validation_reason = "verified session";
    a.is_leaderboard_eligible = true;
    a.benchmark_type = "verified";
    a.power_tier = "B-Tier";
    // Both rank_global and the older global_rank are set. The expected output shows 12/340, so
    // rank_global wins when present.
    a.rank_global = results_service::RankPosition{12, 340};
    a.global_rank = results_service::RankPosition{99, 99};
    a.rank_class = results_service::RankPosition{3, 40};
    a.rank_country = results_service::RankPosition{1, 7};
    return a;
}

TEST(EndOfRunReport, VerdictOfAnEligibleVerifiedAnswer) {
    const benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    const std::optional<std::string> no_reason;
    RecordingOutput out;
    workflow::print_submission_verdict(out, eligible_answer(), {run, true, no_reason});
    EXPECT_EQ(out.out_text(),
              "  [OK] Submission accepted.\n"
              "  [INFO] Validation status: accepted\n"
              "  [INFO] Validation reason: verified session\n"
              "  [OK] Leaderboard eligible: YES\n"
              "  [INFO] Server Trust State: Verified GPU (Leaderboard Eligible)\n"
              "  [INFO] Class: B-Tier\n"
              "  [INFO] Global Rank: #12/340\n"
              "  [INFO] Cohort Rank: #3/40\n"
              "  [INFO] Country Rank: #1/7\n");
    // An accepted, eligible answer gives exit status 0.
    EXPECT_EQ(exit_status(workflow::submitted_exit_code(eligible_answer())), 0);

    RecordingOutput coloured(true);
    workflow::print_submission_verdict(coloured, eligible_answer(), {run, true, no_reason});
    // With colour on, the two INFO tags differ: cyan for the status line and blue for the reason
    // line.
    EXPECT_NE(coloured.out_text().find("  \x1b[36m[INFO]\x1b[0m Validation status:"), std::string::npos);
    EXPECT_NE(coloured.out_text().find("  \x1b[34m[INFO]\x1b[0m Validation reason:"), std::string::npos);
}

TEST(EndOfRunReport, VerdictOfAQuickAnswerWithoutRanks) {
    benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    run.execution_profile = benchmark::ExecutionProfileKind::CompatCpu;
    run.gpu_acceleration_active = false;
    results_service::SubmitResponse a;
    a.submission_id = "sub-2";
    a.benchmark_type = "quick";
    a.is_leaderboard_eligible = false;
    // The supplied reason is printed after "Stored as Real Run (No Leaderboard):" with a full stop
    // added. With no power_tier, the Class line shows C, matching the local class of 150.25. The
    // GPU warning line closes the block for this compatibility run.
    const std::optional<std::string> reason = "verification session unavailable; canonical verified submit disabled";
    RecordingOutput out;
    workflow::print_submission_verdict(out, a, {run, false, reason});
    EXPECT_EQ(out.out_text(),
              "  [OK] Submission accepted.\n"
              "  [INFO] Stored as Real Run (No Leaderboard): verification session unavailable; canonical verified "
              "submit disabled.\n"
              "  [WARN] Leaderboard eligible: NO\n"
              "  [INFO] Server Trust State: Real Compatibility (No Leaderboard)\n"
              "  [INFO] Class: C\n"
              "  [INFO] Global Rank: not available\n"
              "  [INFO] Cohort Rank: not available\n"
              "  [INFO] Country Rank: not available\n"
              "  [WARN] GPU detected, but benchmark executed without GPU acceleration. This run is "
              "compatibility-only and not leaderboard-eligible.\n");
    // A quick, ineligible answer gives exit status 2.
    EXPECT_EQ(exit_status(workflow::submitted_exit_code(a)), 2);

    // A quick answer after a session, without a reason, gets the filler.
    const std::optional<std::string> no_reason;
    RecordingOutput filler;
    // Here the second field of the context is true and no reason is given, so the fixed filler
    // text is used in place of a reason.
    workflow::print_submission_verdict(filler, a, {run, true, no_reason});
    EXPECT_NE(
        filler.out_text().find("Stored as Real Run (No Leaderboard): verified submit unavailable for this run.\n"),
        std::string::npos);
}

TEST(EndOfRunReport, RanksPendingWhenEligibleAndFlaglessAnswers) {
    const benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    const std::optional<std::string> no_reason;
    results_service::SubmitResponse pending = eligible_answer();
    pending.rank_global.reset();
    pending.rank_class.reset();
    pending.rank_country.reset();
    RecordingOutput out;
    // With eligibility true but the three new ranks removed, the cohort and country lines say
    // "pending" rather than "not available".
    workflow::print_submission_verdict(out, pending, {run, true, no_reason});
    // The older key stands in for the global rank.
    EXPECT_NE(out.out_text().find("  [INFO] Global Rank: #99/99\n"), std::string::npos);
    EXPECT_NE(out.out_text().find("  [INFO] Cohort Rank: pending\n  [INFO] Country Rank: pending\n"),
              std::string::npos);

    results_service::SubmitResponse flagless = pending;
    flagless.is_leaderboard_eligible.reset();
    flagless.global_rank.reset();
    RecordingOutput none;
    // With the eligibility flag also absent, its line is left out entirely, the trust state drops
    // to the provisional label, and the global rank is "not available" once global_rank is gone
    // too.
    workflow::print_submission_verdict(none, flagless, {run, true, no_reason});
    EXPECT_EQ(none.out_text().find("Leaderboard eligible"), std::string::npos);
    EXPECT_NE(none.out_text().find("  [INFO] Server Trust State: Verified GPU (Provisional, No Leaderboard)\n"),
              std::string::npos);
    EXPECT_NE(none.out_text().find("  [INFO] Global Rank: not available\n"), std::string::npos);
}

TEST(EndOfRunReport, ExitCodeOfAnAcceptedAnswer) {
    struct Case {
        std::optional<std::string> status;
        std::optional<bool> eligible;
        int code;
    };
    // "rejected" and "rejected_hash_mismatch" give 3 whatever the eligibility. The match is exact
    // in case and spacing, so "Rejected" and " rejected" do not count. Otherwise the eligibility
    // flag decides: true gives 0, and false or absent gives 2, as "pending" with true and a
    // missing status show.
    const Case cases[] = {
        {"accepted", true, 0},    {"rejected", true, 3},   {"rejected_hash_mismatch", false, 3},
        {"Rejected", true, 0},    {" rejected", false, 2}, {std::nullopt, std::nullopt, 2},
        {std::nullopt, false, 2}, {"pending", true, 0},
    };
    for (const Case& c : cases) {
        results_service::SubmitResponse a;
        a.validation_status = c.status;
        a.is_leaderboard_eligible = c.eligible;
        EXPECT_EQ(exit_status(workflow::submitted_exit_code(a)), c.code) << c.status.value_or("(none)");
    }
}

TEST(EndOfRunReport, ServiceTextsCannotDriveTheTerminal) {
    results_service::SubmitResponse a = eligible_answer();
    a.validation_status = "ok\x1b[31m";
    a.validation_reason = "line\nbreak";
    // The literal is split so the hex escape ends after 9b; written as one literal, the hex digit
    // 2 would be read into the escape.
    a.power_tier =
        "\x9b"
        "2J";
    const benchmark::CanonicalRunResult run = results_service::testing::accelerated_run();
    const std::optional<std::string> no_reason;
    RecordingOutput out;
    workflow::print_submission_verdict(out, a, {run, true, no_reason});
    // ESC, the single-byte 0x9b introducer and the OSC sequence in the refusal text must all be
    // gone from the output, and the embedded newline must not pass through as-is.
    workflow::print_results_page_refused(out, "Results URL host not allowed: \x1b]8;;x\x07");
    EXPECT_EQ(out.out_text().find('\x1b'), std::string::npos);
    EXPECT_EQ(out.out_text().find("line\nbreak"), std::string::npos);
}

TEST(EndOfRunReport, ClosingLines) {
    RecordingOutput out(true);
    workflow::print_run_completed(out);
    // With colour on, each rule is wrapped in cyan and the completion line in bold green, each
    // reset after its text.
    const std::string rule = "\x1b[36m" + std::string(63, '-') + "\x1b[0m\n";
    EXPECT_EQ(out.out_text(), "\n" + rule + "\x1b[1;32m[OK] Run completed.\x1b[0m\n" + rule);
}

}  // namespace
}  // namespace corvalite::workflow
