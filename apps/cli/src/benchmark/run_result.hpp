#pragma once
// What a canonical pass measured and, after the pass loop, the run result that is
// shown and submitted. Plain values: every record owns its texts and lists, so a
// copy is a deep copy and outlives the pass it came from.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/execution_profile.hpp"

namespace corvalite::benchmark {

/// Whether a run's figures held steady within the stability limits.
enum class RunQuality { Stable, Unstable };

/// The quality's text, as run records, the console and the stability-probe artifact show
/// it: "stable" or "unstable".
constexpr std::string_view run_quality_text(RunQuality quality) {
    constexpr std::string_view kTexts[] = {"stable", "unstable"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(RunQuality::Unstable) + 1);
    return kTexts[static_cast<std::size_t>(quality)];
}

/// A run's quality and why.
struct QualityLabel {
    RunQuality status = RunQuality::Unstable;
    std::string reason;

    friend bool operator==(const QualityLabel&, const QualityLabel&) = default;
};

/// Under which class a run goes to verified submission: accelerated, in the CPU
/// compatibility mode, or on a model file whose digest is not the expected one.
enum class RunClass { Verified, VerifiedCpuCompat, VerifiedHashMismatch };

/// The class's text, as run records show it: "verified", "verified_cpu_compat" or
/// "verified_hash_mismatch".
constexpr std::string_view run_class_text(RunClass run_class) {
    constexpr std::string_view kTexts[] = {"verified", "verified_cpu_compat", "verified_hash_mismatch"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(RunClass::VerifiedHashMismatch) + 1);
    return kTexts[static_cast<std::size_t>(run_class)];
}

/// Whether one context size of the context sweep was measured.
enum class SweepLevelStatus { Verified, Failed };

/// The status's text, as run records show it: "verified" or "failed".
constexpr std::string_view sweep_level_status_text(SweepLevelStatus status) {
    constexpr std::string_view kTexts[] = {"verified", "failed"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(SweepLevelStatus::Failed) + 1);
    return kTexts[static_cast<std::size_t>(status)];
}

/// One scored prompt as submitted (the task text, not the padded prompt that was fed).
struct PromptRecord {
    std::string prompt;
    std::string response;  ///< "[{} tokens generated]"; the generated text is not kept
    double decode_ms = 0;
    double ttft_ms = 0;
    std::uint32_t tokens_generated = 0;

    friend bool operator==(const PromptRecord&, const PromptRecord&) = default;
};

/// The figures of one scored prompt.
struct DecodeSample {
    std::uint32_t prompt_index = 0;  ///< 0-based position of the task in the profile
    std::uint32_t decoded_tokens = 0;
    double decode_seconds = 0;
    double decode_tok_s = 0;
    std::uint32_t prefill_tokens = 0;  ///< after the prompt cut
    double prefill_seconds = 0;
    double prefill_tok_s = 0;  ///< median of the prompt's prefill-probe rates
    double ttft_ms = 0;

    friend bool operator==(const DecodeSample&, const DecodeSample&) = default;
};

/// The headline figures of one pass; the stability policy reads these.
struct PassTiming {
    std::uint32_t pass_index = 0;  ///< 1-based
    double decode_tok_s = 0;
    double prefill_tok_s = 0;
    double ttft_ms_p50 = 0;
    double total_time_s = 0;

    friend bool operator==(const PassTiming&, const PassTiming&) = default;
};

/// One context size of the context sweep; a failed level carries `error`.
struct ContextSweepLevel {
    std::uint32_t context_tokens = 0;
    SweepLevelStatus status = SweepLevelStatus::Failed;
    std::optional<std::uint32_t> prompt_tokens;
    std::optional<double> decode_tok_s;
    std::optional<double> prefill_ms;
    std::optional<double> ttft_ms;
    std::optional<std::string> error;

    friend bool operator==(const ContextSweepLevel&, const ContextSweepLevel&) = default;
};

/// The context sweep's levels and the largest verified size (both sizes present or both absent).
struct ContextSweepResult {
    std::string methodology_version;
    std::vector<ContextSweepLevel> levels;
    std::optional<std::uint32_t> max_verified_context_tokens;
    std::optional<std::uint32_t> recommended_context_tokens;

    friend bool operator==(const ContextSweepResult&, const ContextSweepResult&) = default;
};

/// One canonical pass's result and, after the pass loop, the run's.
struct CanonicalRunResult {
    std::string real_model_name;
    std::string real_model_size;
    double real_gen_tok_s = 0;
    double real_ttft_ms_p50 = 0;
    double total_time_s = 0;
    double real_prompt_tok_s = 0;
    std::uint32_t total_tokens = 0;
    std::uint32_t total_prompt_tokens = 0;
    std::optional<std::uint32_t> real_vram_used_mb;  ///< always absent
    std::string device_name;
    std::string backend_label;
    std::vector<PromptRecord> prompt_records;
    std::string benchmark_profile_id;
    std::string methodology_version;
    std::string prompt_pack_hash;
    double score_decode_tok_s = 0;
    double score_prefill_tok_s = 0;
    double score_ttft_ms_p50 = 0;
    std::vector<DecodeSample> decode_samples;
    BackendKind backend_kind = BackendKind::Cpu;
    std::int32_t n_gpu_layers = 0;
    std::optional<std::uint32_t> vram_peak_mb;  ///< always absent
    std::string model_sha256;
    std::string binary_sha256;
    RunClass run_class = RunClass::VerifiedCpuCompat;
    bool leaderboard_ready = false;
    std::vector<std::string> run_flags;  ///< in the order they were added
    ExecutionProfileKind execution_profile = ExecutionProfileKind::CompatCpu;
    bool gpu_physical_detected = false;
    bool gpu_acceleration_active = false;
    ExecutionReason reason_code = ExecutionReason::NoGpuDetected;
    std::optional<ContextSweepResult> context_sweep;
    bool strict_mode = false;
    std::uint32_t strict_pass_count = 1;
    std::uint32_t strict_selected_pass = 1;  ///< 1-based
    double stability_decode_range_pct = 0;
    double stability_prefill_range_pct = 0;
    double stability_ttft_range_pct = 0;
    RunQuality run_quality_status = RunQuality::Unstable;
    std::string run_quality_reason;
    double session_total_seconds = 0;
    std::vector<PassTiming> pass_timings;
    std::string timing_semantics_version;

    friend bool operator==(const CanonicalRunResult&, const CanonicalRunResult&) = default;
};

/// The `PassTiming` of a pass result: its three scores and scored time under the given number.
PassTiming pass_timing_of(const CanonicalRunResult& result, std::uint32_t pass_index);

/// The passes' timings, numbered from 1 in pass order.
std::vector<PassTiming> pass_timings_of(const std::vector<CanonicalRunResult>& passes);

}  // namespace corvalite::benchmark
