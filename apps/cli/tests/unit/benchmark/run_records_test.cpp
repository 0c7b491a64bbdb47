#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/execution_profile.hpp"
#include "benchmark/run_flags.hpp"
#include "benchmark/run_result.hpp"

namespace corvalite::benchmark {
namespace {

TEST(CanonicalProfile, HoldsTheCanonicalArtifactAndTasks) {
    const CanonicalProfile p = canonical_profile();
    EXPECT_EQ(p.model_id, "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF");
    EXPECT_EQ(p.filename, "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf");
    EXPECT_EQ(p.revision, "main");
    EXPECT_EQ(p.display_name, "TinyLlama 1.1B (Q4_K_M)");
    EXPECT_EQ(p.size_label, "1.1B-Q4_K_M");
    EXPECT_EQ(p.prompts, (std::vector<std::string>{
                             "Explain what VRAM is and why it matters for running local LLMs.",
                             "Write a simple Python function is_prime(n) and explain the approach.",
                             "Summarize the following text in 5 bullet points.",
                         }));
    EXPECT_FALSE(p.expected_sha256);
    EXPECT_EQ(p.download_size_mb, 670u);
    EXPECT_EQ(p.required_vram_gb, 2.0);
}

TEST(CanonicalRunResult, CopyOutlivesAndIgnoresTheOriginal) {
    auto original = std::make_unique<CanonicalRunResult>();
    original->run_flags = {"no_gpu_offload"};
    original->prompt_records = {PromptRecord{"task", "[256 tokens generated]", 1000, 20, 256}};
    original->context_sweep = ContextSweepResult{
        "v1", {ContextSweepLevel{2048, SweepLevelStatus::Failed, {}, {}, {}, {}, "boom"}}, std::nullopt, std::nullopt};
    original->pass_timings = {PassTiming{1, 50, 200, 30, 12}};

    CanonicalRunResult copy = *original;
    original->run_flags.push_back("later");
    original->context_sweep->levels[0].error = "changed";
    original->prompt_records[0].prompt = "changed";
    original.reset();

    EXPECT_EQ(copy.run_flags, std::vector<std::string>{"no_gpu_offload"});
    EXPECT_EQ(copy.context_sweep->levels[0].error, "boom");
    EXPECT_EQ(copy.prompt_records[0].prompt, "task");
    EXPECT_EQ(copy.pass_timings, (std::vector<PassTiming>{PassTiming{1, 50, 200, 30, 12}}));
}

TEST(CanonicalRunResult, FreshResultHasTheSinglePassDefaults) {
    const CanonicalRunResult r;
    EXPECT_FALSE(r.real_vram_used_mb);
    EXPECT_FALSE(r.vram_peak_mb);
    EXPECT_FALSE(r.strict_mode);
    EXPECT_FALSE(r.leaderboard_ready);
    EXPECT_EQ(r.strict_pass_count, 1u);
    EXPECT_EQ(r.strict_selected_pass, 1u);
}

TEST(CanonicalRunResult, PassTimingCarriesTheScores) {
    CanonicalRunResult r;
    r.score_decode_tok_s = 51.5;
    r.score_prefill_tok_s = 210.25;
    r.score_ttft_ms_p50 = 19.5;
    r.total_time_s = 41.9;
    EXPECT_EQ(pass_timing_of(r, 2), (PassTiming{2, 51.5, 210.25, 19.5, 41.9}));
}

TEST(ExecutionProfile, DecisionTable) {
    struct Case {
        bool accelerator;
        BackendKind backend_kind;
        bool gpu_detected;
        const char* profile;
        const char* reason;
    };
    const Case cases[] = {
        {true, BackendKind::Vulkan, true, "verified_gpu_v1_1", "verified_gpu"},
        {true, BackendKind::Cuda, false, "verified_gpu_v1_1", "verified_gpu"},
        {false, BackendKind::Cpu, false, "real_compat_cpu", "no_gpu_detected"},
        {true, BackendKind::Cpu, false, "real_compat_cpu", "no_gpu_detected"},
        {false, BackendKind::Cpu, true, "real_compat_cpu", "no_accelerated_backend"},
        {true, BackendKind::Cpu, true, "real_compat_cpu", "gpu_driver_runtime_mismatch"},
    };
    for (const Case& c : cases) {
        const ExecutionProfile p = decide_execution_profile(c.accelerator, c.backend_kind, c.gpu_detected);
        EXPECT_EQ(execution_profile_text(p.execution_profile), c.profile) << c.reason;
        EXPECT_EQ(execution_reason_text(p.reason_code), c.reason);
        EXPECT_EQ(p.gpu_physical_detected, c.gpu_detected);
        const bool active = std::string(c.profile) == "verified_gpu_v1_1";
        EXPECT_EQ(p.gpu_acceleration_active, active);
        EXPECT_EQ(p.leaderboard_eligible, active);
    }
}

TEST(RunFlags, FillNumbersWithTwoDecimals) {
    EXPECT_EQ(flags::prefill_probe_variance(2, 7.0), "prefill_probe_variance_prompt2_high_7.00pct");
    EXPECT_EQ(flags::decode_variance_high(4.126), "decode_variance_high_4.13pct");
    EXPECT_EQ(flags::prefill_variance_high(5.5), "prefill_variance_high_5.50pct");
    EXPECT_EQ(flags::ttft_variance_high(7.0), "ttft_variance_high_7.00pct");
    EXPECT_EQ(flags::strict_stability_enabled(3), "strict_stability_enabled_3runs");
    EXPECT_EQ(flags::strict_stability_selected_pass(3), "strict_stability_selected_pass_3");
    EXPECT_EQ(flags::strict_stability_decode_range(3.921), "strict_stability_decode_range_pct_3.92");
    EXPECT_EQ(flags::strict_stability_prefill_range(0), "strict_stability_prefill_range_pct_0.00");
    EXPECT_EQ(flags::strict_stability_ttft_range(std::numeric_limits<double>::quiet_NaN()),
              "strict_stability_ttft_range_pct_NaN");
}

}  // namespace
}  // namespace corvalite::benchmark
