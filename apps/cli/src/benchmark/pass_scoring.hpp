#pragma once
// From the raw timings of a pass's scored prompts to its run result: per-prompt
// rates, medians, spreads, variance flags and the record itself. Pure functions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/execution_profile.hpp"
#include "benchmark/pass_rules.hpp"
#include "benchmark/run_result.hpp"

namespace corvalite::benchmark {

/// What the generations of one scored prompt measured.
struct PromptMeasurement {
    std::size_t prompt_tokens = 0;  ///< of the scored run, after the cut
    std::size_t generated_tokens = 0;
    double decode_seconds = 0;
    double ttft_ms = 0;
    std::vector<double> prefill_samples;  ///< tokens/s of the scored run, then of each probe
};

/// One scored prompt's figures, as the pass prints and records them.
struct ScoredPrompt {
    double decode_tok_s = 0;
    double prefill_tok_s = 0;  ///< median of the samples
    double prefill_seconds = 0;
    double probe_range_pct = 0;  ///< spread of the samples; 0 for one sample
    DecodeSample sample;
    PromptRecord record;
};

/// Scores prompt `index` (0-based) of the profile, whose task is `task`.
ScoredPrompt score_prompt(std::uint32_t index, std::string_view task, const PromptMeasurement& m);

/// The flag of a prompt whose probes spread more than 5 percent, if any.
std::optional<std::string> prefill_probe_flag(std::uint32_t index, const ScoredPrompt& prompt);

/// A pass's figures over its scored prompts.
struct PassFigures {
    double decode_median = 0;
    double ttft_median = 0;
    double prefill_score = 0;  ///< prompt tokens / prefill seconds; 0 without prefill time
    double decode_range_pct = 0;
    double prefill_range_pct = 0;
    double ttft_range_pct = 0;
    double total_time_s = 0;  ///< prefill plus decode seconds of the scored prompts
    std::uint32_t total_tokens = 0;
    std::uint32_t total_prompt_tokens = 0;
    QualityLabel label;
};

/// Medians, prefill score, spreads, totals and the pass's own stability label.
PassFigures aggregate_pass(const std::vector<ScoredPrompt>& prompts);

/// The decode, prefill and TTFT variance flags, in that order, each only above its limit.
std::vector<std::string> variance_flags(const PassFigures& figures);

/// What a pass knows about itself apart from its measurements.
struct PassIdentity {
    std::string device_name;
    BackendKind backend_kind = BackendKind::Cpu;
    std::int32_t n_gpu_layers = 0;
    std::string prompt_pack_hash;
    std::string model_sha256;
    std::string binary_sha256;
    ExecutionProfile profile;
};

/// What a pass measured and concluded.
struct PassMeasurements {
    std::vector<std::string> run_flags;
    std::vector<ScoredPrompt> prompts;
    PassFigures figures;
    std::optional<ContextSweepResult> context_sweep;
};

/// The run result of one pass: one `PassTiming`, not strict, not leaderboard-ready.
CanonicalRunResult build_pass_result(const CanonicalProfile& profile, const PassIdentity& identity,
                                     PassMeasurements measured);

}  // namespace corvalite::benchmark
