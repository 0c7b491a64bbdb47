#include "benchmark/pass_scoring.hpp"

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"

namespace corvalite::benchmark {
namespace {

using Flags = std::vector<std::string>;

TEST(ScorePrompt, OneSampleCompatibilityPrompt) {
    const PromptMeasurement m{768, 256, 2.0, 40.0, {1536.0}};
    const ScoredPrompt p = score_prompt(1, "task two", m);
    EXPECT_DOUBLE_EQ(p.decode_tok_s, 128.0);
    EXPECT_DOUBLE_EQ(p.prefill_tok_s, 1536.0);
    EXPECT_DOUBLE_EQ(p.prefill_seconds, 0.5);
    EXPECT_EQ(p.probe_range_pct, 0.0);
    EXPECT_EQ(p.sample, (DecodeSample{1, 256, 2.0, 128.0, 768, 0.5, 1536.0, 40.0}));
    EXPECT_EQ(p.record, (PromptRecord{"task two", "[256 tokens generated]", 2000.0, 40.0, 256}));
    EXPECT_FALSE(prefill_probe_flag(1, p));
}

TEST(ScorePrompt, ThreeSamplesTakeTheMedianAndFlagAWideSpread) {
    // Samples 90, 100, 110: median 100, range 20 % of the mean.
    const ScoredPrompt wide = score_prompt(1, "t", PromptMeasurement{1000, 256, 1.0, 5.0, {110.0, 90.0, 100.0}});
    EXPECT_DOUBLE_EQ(wide.prefill_tok_s, 100.0);
    EXPECT_DOUBLE_EQ(wide.prefill_seconds, 10.0);
    EXPECT_DOUBLE_EQ(wide.probe_range_pct, 20.0);
    EXPECT_EQ(prefill_probe_flag(1, wide), "prefill_probe_variance_prompt2_high_20.00pct");

    // A spread of exactly 5 percent is within the limit.
    const ScoredPrompt edge = score_prompt(0, "t", PromptMeasurement{1000, 256, 1.0, 5.0, {97.5, 100.0, 102.5}});
    EXPECT_DOUBLE_EQ(edge.probe_range_pct, 5.0);
    EXPECT_FALSE(prefill_probe_flag(0, edge));
}

TEST(ScorePrompt, ZeroTimesUseTheFloor) {
    const ScoredPrompt p = score_prompt(0, "t", PromptMeasurement{10, 4, 0.0, 0.0, {0.0}});
    EXPECT_DOUBLE_EQ(p.decode_tok_s, 4e9);
    EXPECT_DOUBLE_EQ(p.prefill_seconds, 1e10);  // 10 tokens / 1e-9
}

// A scored prompt with the figures the aggregate reads.
ScoredPrompt prompt_with(double decode_tok_s, double prefill_tok_s, double ttft_ms, double prefill_seconds = 0.5,
                         double decode_seconds = 2.0) {
    ScoredPrompt p;
    p.decode_tok_s = decode_tok_s;
    p.prefill_tok_s = prefill_tok_s;
    p.prefill_seconds = prefill_seconds;
    p.sample = DecodeSample{0, 256, decode_seconds, decode_tok_s, 768, prefill_seconds, prefill_tok_s, ttft_ms};
    return p;
}

TEST(AggregatePass, MediansScoreAndTotals) {
    const PassFigures f = aggregate_pass({prompt_with(100, 1000, 20, 0.5, 2.0), prompt_with(102, 1000, 30, 1.0, 2.5),
                                          prompt_with(98, 1000, 25, 0.5, 2.6)});
    EXPECT_DOUBLE_EQ(f.decode_median, 100.0);
    EXPECT_DOUBLE_EQ(f.ttft_median, 25.0);
    EXPECT_DOUBLE_EQ(f.prefill_score, 3 * 768 / 2.0);
    EXPECT_DOUBLE_EQ(f.total_time_s, 2.0 + 7.1);
    EXPECT_EQ(f.total_tokens, 768u);
    EXPECT_EQ(f.total_prompt_tokens, 2304u);
    EXPECT_DOUBLE_EQ(f.decode_range_pct, 4.0);
    EXPECT_EQ(f.prefill_range_pct, 0.0);
}

TEST(AggregatePass, VarianceFlagsAndLabelUseDifferentTtftLimits) {
    const struct {
        const char* what;
        double d[3];
        double p[3];
        double t[3];
        Flags flags;
        const char* status;
    } cases[] = {
        {"decode and prefill exactly at their limits",
         {98, 100, 102},
         {97.5, 100, 102.5},
         {97.5, 100, 102.5},
         Flags{},
         "stable"},
        {"ttft 7 percent: flagged, still stable",
         {100, 100, 100},
         {100, 100, 100},
         {96.5, 100, 103.5},
         Flags{"ttft_variance_high_7.00pct"},
         "stable"},
        {"ttft 8.5 percent",
         {100, 100, 100},
         {100, 100, 100},
         {95.75, 100, 104.25},
         Flags{"ttft_variance_high_8.50pct"},
         "unstable"},
        {"all three",
         {90, 100, 110},
         {90, 100, 110},
         {90, 100, 110},
         Flags{"decode_variance_high_20.00pct", "prefill_variance_high_20.00pct", "ttft_variance_high_20.00pct"},
         "unstable"},
    };
    for (const auto& c : cases) {
        std::vector<ScoredPrompt> prompts;
        for (int i = 0; i < 3; ++i) prompts.push_back(prompt_with(c.d[i], c.p[i], c.t[i]));
        const PassFigures f = aggregate_pass(prompts);
        EXPECT_EQ(variance_flags(f), c.flags) << c.what;
        EXPECT_EQ(run_quality_text(f.label.status), c.status) << c.what;
    }
}

TEST(AggregatePass, NoPrefillTimeGivesAZeroScore) {
    const PassFigures none = aggregate_pass({});
    EXPECT_EQ(none.prefill_score, 0.0);
    EXPECT_EQ(none.decode_median, 0.0);
    EXPECT_EQ(run_quality_text(none.label.status), "stable");
    EXPECT_EQ(aggregate_pass({prompt_with(100, 1000, 20, 0.0)}).prefill_score, 0.0);
}

TEST(BuildPassResult, FreshFromThePass) {
    CanonicalProfile profile = canonical_profile();
    PassIdentity id;
    id.device_name = "CPU";
    id.backend_kind = BackendKind::Cpu;
    id.prompt_pack_hash = std::string(64, 'a');
    id.model_sha256 = std::string(64, 'b');
    id.binary_sha256 = "unavailable";
    id.profile = decide_execution_profile(false, BackendKind::Cpu, false);
    const std::vector<ScoredPrompt> prompts = {prompt_with(100, 1000, 20), prompt_with(110, 1000, 22),
                                               prompt_with(105, 1000, 21)};
    const PassFigures f = aggregate_pass(prompts);
    const CanonicalRunResult r =
        build_pass_result(profile, id, {{"no_gpu_offload", "model_sha256_mismatch"}, prompts, f, std::nullopt});

    EXPECT_EQ(r.real_model_name, "TinyLlama 1.1B (Q4_K_M)");
    EXPECT_EQ(r.real_model_size, "1.1B-Q4_K_M");
    EXPECT_EQ(r.backend_label, "llama.cpp (cpu)");
    EXPECT_EQ(r.n_gpu_layers, 0);
    EXPECT_EQ(run_class_text(r.run_class), "verified_hash_mismatch");
    EXPECT_EQ(r.benchmark_profile_id, "canonical_v1_1_tinyllama_q4km");
    EXPECT_EQ(r.methodology_version, "v1.1");
    EXPECT_EQ(r.timing_semantics_version, "v1.4.1");
    EXPECT_EQ(execution_profile_text(r.execution_profile), "real_compat_cpu");
    EXPECT_EQ(execution_reason_text(r.reason_code), "no_gpu_detected");
    EXPECT_FALSE(r.real_vram_used_mb);
    EXPECT_FALSE(r.vram_peak_mb);
    EXPECT_FALSE(r.context_sweep);
    EXPECT_FALSE(r.leaderboard_ready);
    EXPECT_FALSE(r.strict_mode);
    EXPECT_EQ(r.strict_pass_count, 1u);
    EXPECT_EQ(r.strict_selected_pass, 1u);
    EXPECT_EQ(r.real_gen_tok_s, 105.0);
    EXPECT_EQ(r.score_decode_tok_s, r.real_gen_tok_s);
    EXPECT_EQ(r.score_prefill_tok_s, r.real_prompt_tok_s);
    EXPECT_EQ(r.score_ttft_ms_p50, r.real_ttft_ms_p50);
    EXPECT_EQ(r.session_total_seconds, r.total_time_s);
    EXPECT_EQ(r.pass_timings, (std::vector<PassTiming>{{1, 105.0, r.real_prompt_tok_s, 21.0, r.total_time_s}}));
    EXPECT_EQ(r.run_quality_status, f.label.status);
    EXPECT_EQ(r.stability_decode_range_pct, f.decode_range_pct);
    ASSERT_EQ(r.decode_samples.size(), 3u);
    ASSERT_EQ(r.prompt_records.size(), 3u);
}

}  // namespace
}  // namespace corvalite::benchmark
