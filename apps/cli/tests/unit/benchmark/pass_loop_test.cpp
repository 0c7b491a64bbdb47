/*
 * Tests the pass loop, which turns benchmark passes into a result in one of three modes. A fast
 * run takes one pass; a strict run takes three, selects the one closest to the medians and grades
 * stability; a stability probe runs repeated passes and writes a JSON artifact. Each pass comes
 * from a PassRunner callback that is told whether to run the context sweep, and ScriptedPasses
 * replays prepared results in order while recording that flag. choose_pass_loop_mode picks the
 * mode, with a probe request outranking strict mode, and run_pass_loop returns either a
 * CompletedRun or a ProbeOutcome.
 */
#include "benchmark/pass_loop.hpp"

#include <deque>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/execution_profile.hpp"
#include "support/probe_artifact_expectations.hpp"
#include "support/recording_output.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::benchmark {
namespace {

using corvalite::testing::kProbeDocumentMembers;
using corvalite::testing::kProbeFileNamePattern;
using corvalite::testing::kRecordedAtPattern;
using corvalite::testing::member_names;
using corvalite::testing::probe_artifacts;
using corvalite::testing::read_file;
using corvalite::testing::RecordingOutput;
using corvalite::testing::TempDir;
using Flags = std::vector<std::string>;

// Builds a stable pass whose score and real fields share the given values and whose only timing is
// pass 1; GPU acceleration, with 1000 offloaded layers, is set only for the VerifiedGpu profile.
CanonicalRunResult pass_with(double decode, double prefill, double ttft, double total,
                             ExecutionProfileKind profile = ExecutionProfileKind::CompatCpu,
                             Flags flags = {"no_gpu_offload"}) {
    CanonicalRunResult r;
    r.benchmark_profile_id = std::string(kBenchmarkProfileId);
    r.methodology_version = std::string(kMethodologyVersion);
    r.backend_kind = BackendKind::Cpu;
    r.execution_profile = profile;
    r.gpu_acceleration_active = profile == ExecutionProfileKind::VerifiedGpu;
    r.n_gpu_layers = r.gpu_acceleration_active ? 1000 : 0;
    r.run_flags = std::move(flags);
    r.score_decode_tok_s = r.real_gen_tok_s = decode;
    r.score_prefill_tok_s = r.real_prompt_tok_s = prefill;
    r.score_ttft_ms_p50 = r.real_ttft_ms_p50 = ttft;
    r.total_time_s = r.session_total_seconds = total;
    r.run_quality_status = RunQuality::Stable;
    r.run_quality_reason = "strict stability thresholds passed";
    r.stability_decode_range_pct = 1.5;
    r.pass_timings = {PassTiming{1, decode, prefill, ttft, total}};
    r.timing_semantics_version = "v1.4.1";
    return r;
}

// Hands out scripted pass results in order and notes the sweep flag of each call.
struct ScriptedPasses {
    // Results are handed out from the front; each call uses up one.
    std::deque<Result<CanonicalRunResult>> script;
    // The sweep argument of each call, in order.
    std::vector<bool> sweep_flags;

    PassRunner runner() {
        // Captures this, so the ScriptedPasses must outlive the runner.
        return [this](bool sweep) -> Result<CanonicalRunResult> {
            sweep_flags.push_back(sweep);
            // The front is copied before it is popped, because popping destroys the element.
            Result<CanonicalRunResult> next = script.front();
            script.pop_front();
            return next;
        };
    }
};

class PassLoop : public ::testing::Test {
protected:
    // Collects what the loops print, so tests can compare the whole text.
    RecordingOutput out_;
};

TEST_F(PassLoop, ModeChoice) {
    EXPECT_EQ(choose_pass_loop_mode(true, std::nullopt), PassLoopMode::Strict);
    EXPECT_EQ(choose_pass_loop_mode(false, std::nullopt), PassLoopMode::Fast);
    // Any probe request selects Probe, even with strict mode on.
    EXPECT_EQ(choose_pass_loop_mode(false, 0), PassLoopMode::Probe);
    EXPECT_EQ(choose_pass_loop_mode(true, 5), PassLoopMode::Probe);
    // A probe runs at least two passes: 0 and 1 both give 2.
    EXPECT_EQ(probe_pass_count(0), 2u);
    EXPECT_EQ(probe_pass_count(1), 2u);
    EXPECT_EQ(probe_pass_count(5), 5u);
}

TEST_F(PassLoop, FastRunIsOnePassCompleted) {
    CanonicalRunResult pass = pass_with(50, 900, 30, 12.5);
    // The scripted timings, session total and leaderboard flag are all replaced, showing that the
    // fast run rebuilds them from the pass itself.
    pass.pass_timings = {PassTiming{7, 1, 1, 1, 1}, PassTiming{8, 1, 1, 1, 1}};
    pass.session_total_seconds = 99;
    pass.leaderboard_ready = true;
    ScriptedPasses passes{{pass}, {}};
    Result<CompletedRun> completed = Error("not run");
    completed = run_fast_passes(passes.runner(), true);
    // A fast run prints nothing.
    EXPECT_EQ(out_.out_text(), "");
    ASSERT_TRUE(completed) << completed.error().message();
    const CanonicalRunResult* r = &completed->run;
    // The sweep argument is passed through to the single pass.
    EXPECT_EQ(passes.sweep_flags, std::vector<bool>{true});
    // The lone timing is rebuilt as pass 1 from the pass's own scores, and the session total
    // becomes its total time of 12.5 s.
    EXPECT_EQ(r->pass_timings, (std::vector<PassTiming>{{1, 50, 900, 30, 12.5}}));
    EXPECT_EQ(r->session_total_seconds, 12.5);
    EXPECT_EQ(r->strict_pass_count, 1u);
    EXPECT_EQ(r->strict_selected_pass, 1u);
    EXPECT_FALSE(r->strict_mode);
    // The pass's leaderboard flag is cleared.
    EXPECT_FALSE(r->leaderboard_ready);
    EXPECT_EQ(r->run_flags, Flags{"no_gpu_offload"});
    EXPECT_EQ(completed->stability, evaluate_strict_stability(r->pass_timings));
}

TEST_F(PassLoop, StrictRunSelectsThePassClosestToTheMedians) {
    // The decodes 50, 52 and 51 have a median of 51, and prefill and ttft are equal across passes,
    // so pass 3 is closest.
    ScriptedPasses passes{{pass_with(50, 1000, 20, 10), pass_with(52, 1000, 20, 11), pass_with(51, 1000, 20, 12)}, {}};
    Result<CompletedRun> completed = Error("not run");
    completed = run_strict_passes(passes.runner(), false, out_);
    ASSERT_TRUE(completed) << completed.error().message();
    const CanonicalRunResult* r = &completed->run;
    // The decode range is (52 - 50) / 51 = 3.92 percent; the cv uses the population deviation,
    // sqrt(2/3) / 51 = 1.60 percent.
    EXPECT_EQ(out_.out_text(),
              "  [INFO] Strict mode: running 3 canonical passes...\n"
              "\n  [INFO] Canonical pass 1/3\n"
              "    decode=50.00 tok/s | prefill=1000.00 tok/s | ttft=20.00 ms\n"
              "\n  [INFO] Canonical pass 2/3\n"
              "    decode=52.00 tok/s | prefill=1000.00 tok/s | ttft=20.00 ms\n"
              "\n  [INFO] Canonical pass 3/3\n"
              "    decode=51.00 tok/s | prefill=1000.00 tok/s | ttft=20.00 ms\n"
              "\n  [INFO] Strict-mode summary:\n"
              "    decode range/cv: 3.92% / 1.60% | prefill range/cv: 0.00% / 0.00% | ttft range/cv: 0.00% / 0.00%\n"
              "    selected canonical run: pass 3/3 (closest to multi-metric median)\n");
    EXPECT_EQ(passes.sweep_flags, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(r->score_decode_tok_s, 51);
    // The strict flags are appended after the pass's own, with the selected pass counted from one
    // and the ranges given to two decimals.
    EXPECT_EQ(r->run_flags, (Flags{"no_gpu_offload", "strict_stability_enabled_3runs",
                                   "strict_stability_selected_pass_3", "strict_stability_decode_range_pct_3.92",
                                   "strict_stability_prefill_range_pct_0.00", "strict_stability_ttft_range_pct_0.00"}));
    EXPECT_TRUE(r->strict_mode);
    EXPECT_EQ(r->strict_pass_count, 3u);
    EXPECT_EQ(r->strict_selected_pass, 3u);
    EXPECT_NEAR(r->stability_decode_range_pct, 200.0 / 51.0, 1e-12);
    EXPECT_EQ(r->stability_prefill_range_pct, 0.0);
    EXPECT_EQ(run_quality_text(r->run_quality_status), "stable");
    // The session total sums all three passes, 10 + 11 + 12 = 33, while total_time_s stays that of
    // the chosen pass.
    EXPECT_EQ(r->session_total_seconds, 33.0);
    EXPECT_EQ(r->total_time_s, 12.0);
    EXPECT_EQ(r->pass_timings,
              (std::vector<PassTiming>{{1, 50, 1000, 20, 10}, {2, 52, 1000, 20, 11}, {3, 51, 1000, 20, 12}}));
    EXPECT_FALSE(r->leaderboard_ready);  // compatibility profile
    EXPECT_EQ(completed->stability, evaluate_strict_stability(r->pass_timings));
    // The stability result counts passes from zero, so pass 3 is index 2.
    EXPECT_EQ(completed->stability.selected_pass_index, 2u);
}

TEST_F(PassLoop, StrictLeaderboardReadiness) {
    constexpr ExecutionProfileKind kVerifiedGpu = ExecutionProfileKind::VerifiedGpu;
    const struct {
        const char* what;
        ExecutionProfileKind profile;
        Flags flags;
        double spread;
        bool ready;
    } cases[] = {
        {"stable accelerated run", kVerifiedGpu, {}, 0, true},
        {"digest mismatch", kVerifiedGpu, {"model_sha256_mismatch"}, 0, false},
        {"unstable", kVerifiedGpu, {}, 20, false},
        {"compatibility", ExecutionProfileKind::CompatCpu, {}, 0, false},
    };
    for (const auto& c : cases) {
        // A spread of 20 gives decodes of 100, 120 and 80, a 40 percent range, which is unstable;
        // only the stable VerifiedGpu run without the digest mismatch flag is ready.
        ScriptedPasses passes{{pass_with(100, 1000, 20, 10, c.profile, c.flags),
                               pass_with(100 + c.spread, 1000, 20, 10, c.profile, c.flags),
                               pass_with(100 - c.spread, 1000, 20, 10, c.profile, c.flags)},
                              {}};
        Result<CompletedRun> r = Error("not run");
        RecordingOutput out;
        r = run_strict_passes(passes.runner(), false, out);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->run.leaderboard_ready, c.ready) << c.what;
    }
}

TEST_F(PassLoop, UnstableStrictRunWarnsAndStillReturns) {
    ScriptedPasses passes{{pass_with(100, 1000, 20, 10), pass_with(110, 1000, 20, 10), pass_with(90, 1000, 20, 10)},
                          {}};
    Result<CompletedRun> r = Error("not run");
    r = run_strict_passes(passes.runner(), false, out_);
    const std::string& out = out_.out_text();
    ASSERT_TRUE(r);
    EXPECT_EQ(run_quality_text(r->run.run_quality_status), "unstable");
    // 100, 110 and 90 give a range of 20 / 100 = 20 percent, above 4.0, and a cv of sqrt(200/3) /
    // 100 = 8.16 percent, above 2.5; the result is still returned, marked unstable.
    EXPECT_EQ(r->run.run_quality_reason, "strict stability failed: decode range 20.00% > 4.0% and cv 8.16% > 2.5%");
    // Pass 1 holds the median decode of 100, so it is selected.
    EXPECT_NE(
        out.find("    selected canonical run: pass 1/3 (closest to multi-metric median)\n"
                 "  [WARN] Strict mode failed local stability policy: decode range 20.00% > 4.0% and cv 8.16% > 2.5%\n"
                 "  [INFO] Retry with background applications closed, stable thermals, and no concurrent GPU "
                 "workloads.\n"),
        std::string::npos)
        << out;
}

TEST_F(PassLoop, StrictRunStopsAtTheFirstFailingPass) {
    ScriptedPasses passes{
        {pass_with(50, 1000, 20, 10), Error("Failed to decode token", Error("code 1")), pass_with(51, 1000, 20, 10)},
        {}};
    // Starts as a success, so the assertion shows that the error replaced it.
    Result<CompletedRun> r = CompletedRun{pass_with(1, 1, 1, 1), {}};
    r = run_strict_passes(passes.runner(), true, out_);
    ASSERT_FALSE(r);
    // The pass's error is returned unchanged, nested cause included.
    EXPECT_EQ(r.error(), Error("Failed to decode token", Error("code 1")));
    // The third pass is never requested.
    EXPECT_EQ(passes.sweep_flags.size(), 2u);
    // The output ends at the header of the failing pass.
    EXPECT_EQ(out_.out_text(),
              "  [INFO] Strict mode: running 3 canonical passes...\n"
              "\n  [INFO] Canonical pass 1/3\n"
              "    decode=50.00 tok/s | prefill=1000.00 tok/s | ttft=20.00 ms\n"
              "\n  [INFO] Canonical pass 2/3\n");
}

class StabilityProbe : public PassLoop {
protected:
    // Lists the probe artifacts found under the temporary base folder.
    std::vector<std::filesystem::path> artifacts() const { return probe_artifacts(base_.path()); }
    TempDir base_;
};

TEST_F(StabilityProbe, ARequestForZeroRunsTwoPassesWithoutSweepAndWritesTheArtifact) {
    CanonicalRunResult first = pass_with(50, 1000, 20, 10);
    // The artifact records the first pass's flags.
    first.run_flags = {"no_gpu_offload", "context_sweep_skipped"};
    ScriptedPasses passes{{first, pass_with(50, 1000, 20, 10)}, {}};
    Result<ProbeOutcome> outcome = Error("not run");
    // A request for 0 runs the minimum of two passes.
    outcome = run_stability_probe(passes.runner(), 0, base_.path(), out_);
    ASSERT_TRUE(outcome) << outcome.error().message();
    EXPECT_EQ(passes.sweep_flags, (std::vector<bool>{false, false}));
    // Exit status 0 means the probe was stable.
    EXPECT_EQ(exit_status(outcome->exit_code), 0);

    const auto files = artifacts();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(outcome->artifact, files[0]);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(kProbeFileNamePattern))) << files[0];
    // Equal passes give zero ranges, and the tie for the representative goes to pass 1.
    EXPECT_EQ(out_.out_text(),
              "  [INFO] Stability probe mode: running 2 repeated canonical passes (no submit)...\n"
              "  [INFO] Probe pass 1/2...\n"
              "  [INFO] Probe pass 2/2...\n"
              "\n  [INFO] Stability probe summary:\n"
              "    decode range/cv: 0.00% / 0.00%\n"
              "    prefill range/cv: 0.00% / 0.00%\n"
              "    ttft range/cv: 0.00% / 0.00%\n"
              "    representative pass: 1/2\n"
              "    run_quality_status=stable | run_quality_reason=passed strict stability policy (range/cv: decode "
              "0.00%/0.00%, prefill 0.00%/0.00%, ttft 0.00%/0.00%)\n"
              "    retry_guidance=No retry needed.\n"
              "  [OK] Artifact written: " +
                  files[0].string() + "\n");

    const std::string text = read_file(files[0]);
    ASSERT_FALSE(text.empty());
    // The artifact has no trailing newline.
    EXPECT_NE(text.back(), '\n');
    // Members at this depth are indented by six spaces, and a whole-number rate keeps its .0.
    EXPECT_NE(text.find("\n      \"decode_tok_s\": 50.0,\n"), std::string::npos) << text;
    const auto doc = nlohmann::ordered_json::parse(text);
    // Member order must match the expected list; ordered_json keeps the order in which members
    // appear.
    EXPECT_EQ(member_names(doc), kProbeDocumentMembers);
    EXPECT_TRUE(std::regex_match(doc["recorded_at_utc"].get<std::string>(), std::regex(kRecordedAtPattern)));
    EXPECT_EQ(doc["probe_runs"], 2);
    EXPECT_EQ(doc["decode_target_tokens"], 256);
    // run_flags come from the first pass, context_sweep_skipped included.
    EXPECT_EQ(doc["run_flags"], (nlohmann::ordered_json{"no_gpu_offload", "context_sweep_skipped"}));
    EXPECT_EQ(doc["pass_timings"].size(), 2u);
    EXPECT_EQ(doc["pass_timings"][1]["pass_index"], 2);
    EXPECT_EQ(doc["evaluation"]["run_quality_status"], "stable");
    EXPECT_EQ(doc["evaluation"]["failed_metrics"], nlohmann::ordered_json::array());
}

TEST_F(StabilityProbe, TheLoopHandsTheProbeOutcomeToItsCaller) {
    ScriptedPasses passes{{pass_with(50, 1000, 20, 10), pass_with(50, 1000, 20, 10)}, {}};
    PassLoopOptions options;
    options.strict = true;  // the probe wins over strict mode
    // A request for one pass still runs two, matching the two scripted results.
    options.stability_probe = 1;
    options.artifact_base = base_.path();
    Result<PassLoopOutcome> outcome = run_pass_loop(passes.runner(), options, out_);
    ASSERT_TRUE(outcome) << outcome.error().message();
    const auto* probe = std::get_if<ProbeOutcome>(&*outcome);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(exit_status(probe->exit_code), 0);
    EXPECT_EQ(artifacts(), std::vector<std::filesystem::path>{probe->artifact});

    ScriptedPasses fast{{pass_with(50, 1000, 20, 10)}, {}};
    // With no probe requested this takes the fast path, and its single pass is asked to sweep.
    Result<PassLoopOutcome> run = run_pass_loop(fast.runner(), PassLoopOptions{false, true, std::nullopt, {}}, out_);
    ASSERT_TRUE(run) << run.error().message();
    ASSERT_TRUE(std::holds_alternative<CompletedRun>(*run));
    EXPECT_EQ(fast.sweep_flags, std::vector<bool>{true});
}

TEST_F(StabilityProbe, AnUnstableProbeExitsWithTwo) {
    ScriptedPasses passes;
    // Decodes of 100, 120, 100, 80 and 100: a median of 100 and a range of 40 percent.
    for (double d : {100.0, 120.0, 100.0, 80.0, 100.0}) passes.script.push_back(pass_with(d, 1000, 20, 10));
    Result<ProbeOutcome> outcome = Error("not run");
    outcome = run_stability_probe(passes.runner(), 5, base_.path(), out_);
    const std::string& out = out_.out_text();
    ASSERT_TRUE(outcome) << outcome.error().message();
    EXPECT_EQ(passes.sweep_flags.size(), 5u);
    // An unstable probe returns normally with exit status 2.
    EXPECT_EQ(exit_status(outcome->exit_code), 2);
    EXPECT_EQ(run_quality_text(outcome->evaluation.run_quality_status), "unstable");
    EXPECT_NE(out.find("  [INFO] Probe pass 5/5...\n"), std::string::npos);
    // Pass 1 is the first pass at the median, so it represents the run.
    EXPECT_NE(out.find("    representative pass: 1/5\n"), std::string::npos);
}

TEST_F(StabilityProbe, FailuresStopBeforeTheSummary) {
    // A pass error: nothing written.
    ScriptedPasses failing{{pass_with(50, 1000, 20, 10), Error("Failed to load model")}, {}};
    Result<ProbeOutcome> outcome = Error("not run");
    outcome = run_stability_probe(failing.runner(), 3, base_.path(), out_);
    ASSERT_FALSE(outcome);
    // The second pass's error is returned as it is.
    EXPECT_EQ(outcome.error().message(), "Failed to load model");
    EXPECT_TRUE(artifacts().empty());
    EXPECT_EQ(out_.out_text().find("summary"), std::string::npos);

    // A base folder that is a file: the system's message alone.
    const auto file = base_.write("not-a-folder", "x");
    ScriptedPasses passes{{pass_with(50, 1000, 20, 10), pass_with(50, 1000, 20, 10)}, {}};
    RecordingOutput second;
    // This failure comes before any summary is printed, and its message has no prefix added.
    outcome = run_stability_probe(passes.runner(), 2, file, second);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message(), "Not a directory");
    EXPECT_EQ(second.out_text().find("summary"), std::string::npos);
}

}  // namespace
}  // namespace corvalite::benchmark
