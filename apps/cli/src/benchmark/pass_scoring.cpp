/*
 * Turns the raw timings of a pass's scored prompts into its run result. score_prompt derives each
 * prompt's rates, sample and record; prefill_probe_flag and variance_flags turn spreads above
 * their limits into run flags; aggregate_pass folds the scored prompts into medians, spreads,
 * totals and a stability label; build_pass_result copies figures and identity into a
 * CanonicalRunResult and completes it as a single-pass run. Counts are clamped into 32 bits
 * wherever the result stores them.
 */
#include "benchmark/pass_scoring.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "benchmark/run_completion.hpp"
#include "benchmark/run_flags.hpp"
#include "benchmark/stability_policy.hpp"

namespace corvalite::benchmark {
namespace {

// Saturates rather than wraps: any count above the largest 32-bit value is stored as that value.
std::uint32_t to_u32(std::size_t n) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

ScoredPrompt score_prompt(std::uint32_t index, std::string_view task, const PromptMeasurement& m) {
    ScoredPrompt p;
    // Decode rate is generated tokens over decode seconds: 128 tokens in 2 s give 64 tok/s.
    p.decode_tok_s = rate_per_second(static_cast<double>(m.generated_tokens), m.decode_seconds);
    // The median and the spread are taken over the same samples, the scored run and its probes,
    // and the spread alone drives the probe flag.
    p.prefill_tok_s = median_finite(m.prefill_samples);
    p.probe_range_pct = range_pct(m.prefill_samples);
    // Prefill seconds are derived back from the median rate, not measured: 512 prompt tokens at
    // 256 tok/s give 2 s. Flooring the rate keeps the division finite when the median is zero.
    p.prefill_seconds = static_cast<double>(m.prompt_tokens) / std::max(p.prefill_tok_s, kMinRateSeconds);
    p.sample = DecodeSample{index,
                            to_u32(m.generated_tokens),
                            m.decode_seconds,
                            p.decode_tok_s,
                            to_u32(m.prompt_tokens),
                            p.prefill_seconds,
                            p.prefill_tok_s,
                            m.ttft_ms};
    // The record holds a placeholder instead of generated text, and the decode time in
    // milliseconds.
    p.record = PromptRecord{std::string(task), fmt::format("[{} tokens generated]", m.generated_tokens),
                            m.decode_seconds * 1000.0, m.ttft_ms, to_u32(m.generated_tokens)};
    return p;
}

std::optional<std::string> prefill_probe_flag(std::uint32_t index, const ScoredPrompt& prompt) {
    // Strictly greater, so a spread exactly at the limit raises no flag; the flag numbers prompts
    // from 1, so index 0 becomes prompt1.
    if (prompt.probe_range_pct > kPrefillProbeRangeLimitPct) {
        return flags::prefill_probe_variance(index + 1, prompt.probe_range_pct);
    }
    return std::nullopt;
}

PassFigures aggregate_pass(const std::vector<ScoredPrompt>& prompts) {
    std::vector<double> decode_rates;
    std::vector<double> ttfts;
    std::vector<DecodeSample> samples;
    double prefill_seconds = 0;
    double decode_seconds = 0;
    // Token counts are summed in size_t and clamped to 32 bits only once, at the end.
    std::size_t tokens = 0;
    std::size_t prompt_tokens = 0;
    for (const ScoredPrompt& p : prompts) {
        decode_rates.push_back(p.decode_tok_s);
        ttfts.push_back(p.sample.ttft_ms);
        samples.push_back(p.sample);
        prefill_seconds += p.prefill_seconds;
        decode_seconds += p.sample.decode_seconds;
        tokens += p.sample.decoded_tokens;
        prompt_tokens += p.sample.prefill_tokens;
    }
    PassFigures f;
    f.decode_median = median_finite(decode_rates);
    f.ttft_median = median_finite(ttfts);
    // Not an average of per-prompt rates but total tokens over total prefill time, so longer
    // prefills weigh more: 100 tokens in 1 s and 300 tokens in 1 s give 200 tok/s.
    f.prefill_score = prefill_seconds > 0 ? static_cast<double>(prompt_tokens) / prefill_seconds : 0.0;
    f.decode_range_pct = range_pct(decode_rates);
    // This spread is over the per-prompt median prefill rates, not over the raw probe samples.
    f.prefill_range_pct = range_pct(collect_prefill_tok_s(samples));
    f.ttft_range_pct = range_pct(ttfts);
    f.total_time_s = prefill_seconds + decode_seconds;
    f.total_tokens = to_u32(tokens);
    f.total_prompt_tokens = to_u32(prompt_tokens);
    // The label is judged against kRangeLimits, while variance_flags uses kPassVarianceFlagLimits,
    // so a pass can be labelled one way and flagged by other thresholds.
    f.label = local_stability_label(f.decode_range_pct, f.prefill_range_pct, f.ttft_range_pct);
    return f;
}

// Each flag fires only strictly above its limit, so a range at the limit or NaN adds nothing.
std::vector<std::string> variance_flags(const PassFigures& f) {
    std::vector<std::string> out;
    const MetricLimits& limits = kPassVarianceFlagLimits;
    if (f.decode_range_pct > limits.decode_pct) out.push_back(flags::decode_variance_high(f.decode_range_pct));
    if (f.prefill_range_pct > limits.prefill_pct) {
        out.push_back(flags::prefill_variance_high(f.prefill_range_pct));
    }
    if (f.ttft_range_pct > limits.ttft_pct) out.push_back(flags::ttft_variance_high(f.ttft_range_pct));
    return out;
}

CanonicalRunResult build_pass_result(const CanonicalProfile& profile, const PassIdentity& identity,
                                     PassMeasurements measured) {
    const PassFigures& figures = measured.figures;
    std::vector<std::string>& run_flags = measured.run_flags;
    CanonicalRunResult r;
    r.real_model_name = profile.display_name;
    r.real_model_size = profile.size_label;
    r.real_gen_tok_s = figures.decode_median;
    r.real_ttft_ms_p50 = figures.ttft_median;
    r.total_time_s = figures.total_time_s;
    r.real_prompt_tok_s = figures.prefill_score;
    r.total_tokens = figures.total_tokens;
    r.total_prompt_tokens = figures.total_prompt_tokens;
    r.device_name = identity.device_name;
    r.backend_label = fmt::format("llama.cpp ({})", backend_kind_text(identity.backend_kind));
    for (const ScoredPrompt& p : measured.prompts) {
        r.prompt_records.push_back(p.record);
        r.decode_samples.push_back(p.sample);
    }
    r.benchmark_profile_id = std::string(kBenchmarkProfileId);
    r.methodology_version = std::string(kMethodologyVersion);
    r.prompt_pack_hash = identity.prompt_pack_hash;
    r.score_decode_tok_s = figures.decode_median;
    r.score_prefill_tok_s = figures.prefill_score;
    r.score_ttft_ms_p50 = figures.ttft_median;
    r.backend_kind = identity.backend_kind;
    r.n_gpu_layers = identity.n_gpu_layers;
    r.model_sha256 = identity.model_sha256;
    r.binary_sha256 = identity.binary_sha256;
    // The run class must be read before run_flags is moved into the result, since
    // verified_run_class looks for the mismatch flag there.
    r.run_class = verified_run_class(identity.profile.gpu_acceleration_active, run_flags);
    r.run_flags = std::move(run_flags);
    r.execution_profile = identity.profile.execution_profile;
    r.gpu_physical_detected = identity.profile.gpu_physical_detected;
    r.gpu_acceleration_active = identity.profile.gpu_acceleration_active;
    r.reason_code = identity.profile.reason_code;
    r.context_sweep = std::move(measured.context_sweep);
    r.stability_decode_range_pct = figures.decode_range_pct;
    r.stability_prefill_range_pct = figures.prefill_range_pct;
    r.stability_ttft_range_pct = figures.ttft_range_pct;
    // A pass stands for a run of itself alone, judged by its own label.
    RunJudgement judgement{{pass_timing_of(r, 1)}, 0, false, figures.label};
    return complete_run(std::move(r), std::move(judgement));
}

}  // namespace corvalite::benchmark
