#include "benchmark/inference/canonical_pass.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <llama.h>

#include "benchmark/execution_profile.hpp"
#include "benchmark/fixed_decimal.hpp"
#include "benchmark/inference/backend_capability.hpp"
#include "benchmark/inference/canonical_pass_messages.hpp"
#include "benchmark/inference/canonical_prompt.hpp"
#include "benchmark/inference/context_sweep.hpp"
#include "benchmark/inference/devices.hpp"
#include "benchmark/inference/digests.hpp"
#include "benchmark/inference/inference_backend.hpp"
#include "benchmark/inference/library_log.hpp"
#include "benchmark/inference/model_cache.hpp"
#include "benchmark/inference/program_digest.hpp"
#include "benchmark/inference/timed_generation.hpp"
#include "benchmark/pass_rules.hpp"
#include "benchmark/pass_scoring.hpp"
#include "benchmark/run_flags.hpp"
#include "common/utf8.hpp"
#include "console/tags.hpp"

namespace corvalite::inference {
namespace {

namespace msg = pass_messages;
using benchmark::fixed_decimal;
using console::Output;
using console::styled;
using console::tag_info;
using console::tag_ok;
using console::tag_warn;

struct ModelFree {
    void operator()(llama_model* m) const { llama_model_free(m); }
};
using ModelPtr = std::unique_ptr<llama_model, ModelFree>;
using Clock = std::chrono::steady_clock;

std::string d2(double v) { return fixed_decimal(v, 2); }

Result<ModelPtr> load_model(const std::filesystem::path& path, bool offload) {
    const std::string text = path.string();
    if (!is_valid_utf8(text) || text.find('\0') != std::string::npos) {
        return Error(std::string(msg::kErrLoadModel));
    }
    llama_model_params params = llama_model_default_params();
    if (offload) {
        params.n_gpu_layers = benchmark::kOffloadAllLayers;
    }
    ModelPtr model(llama_model_load_from_file(text.c_str(), params));
    if (!model) {
        return Error(std::string(msg::kErrLoadModel));
    }
    return model;
}

void print_devices(const std::vector<InferenceDevice>& devices, Output& out) {
    if (devices.empty()) {
        out.out(msg::no_devices());
        return;
    }
    out.out(msg::available_devices());
    for (const InferenceDevice& d : devices) {
        out.out(msg::device_line(d.index, d.name, device_type_label(d.type), d.free_bytes >> 20));
    }
}

void print_execution_profile(const benchmark::ExecutionProfile& p, Output& out) {
    const console::Painter paint = out.painter();
    out.out(msg::execution_profile(paint(styled("[INFO]").bold())));
    out.out(msg::profile_name(benchmark::execution_profile_text(p.execution_profile)));
    out.out(msg::profile_gpu_detected(p.gpu_physical_detected));
    out.out(msg::profile_gpu_active(p.gpu_acceleration_active));
    out.out(msg::profile_eligible(p.leaderboard_eligible));
    out.out(msg::profile_reason(benchmark::execution_reason_text(p.reason_code)));
    if (p.gpu_physical_detected && !p.gpu_acceleration_active) {
        out.out(msg::gpu_not_active(paint(tag_info())));
    }
}

// Two warm-up generations and a longer thermal one on the first task's accelerated-size
// prompt, none of them recorded.
Status warm_up(llama_model* model, const llama_context_params& cparams, std::string_view first_task,
               const benchmark::PassMode& mode, Output& out) {
    const console::Painter paint = out.painter();
    out.out(msg::warmup_start(paint(tag_info()), benchmark::kWarmupPasses));
    Result<std::string> prompt = build_canonical_prompt(model, first_task, mode.prefill_target, mode.token_limit);
    if (!prompt) return prompt.error();
    for (std::uint32_t k = 1; k <= benchmark::kWarmupPasses; ++k) {
        out.out(msg::warmup_pass(paint(console::tag_info_dimmed()), k, benchmark::kWarmupPasses));
        Result<GenerationTiming> g =
            run_timed_generation(model, cparams, {*prompt, benchmark::kWarmupTokens, mode.token_limit}, out);
        if (!g) return g.error();
        if (k == 1) std::this_thread::sleep_for(std::chrono::milliseconds(benchmark::kWarmupPauseMs));
    }
    out.out(msg::warmup_thermal(paint(tag_ok())));
    Result<GenerationTiming> g =
        run_timed_generation(model, cparams, {*prompt, benchmark::kThermalTokens, mode.token_limit}, out);
    if (!g) return g.error();
    std::this_thread::sleep_for(std::chrono::milliseconds(benchmark::kThermalPauseMs));
    out.out(msg::warmup_done(paint(tag_ok())));
    return {};
}

// The scored run of one task and, on accelerated passes, its extra prefill probes.
Result<benchmark::PromptMeasurement> measure_prompt(llama_model* model, const llama_context_params& cparams,
                                                    std::string_view task, std::size_t decode_target,
                                                    const benchmark::PassMode& mode, Output& out) {
    Result<std::string> prompt = build_canonical_prompt(model, task, mode.prefill_target, mode.token_limit);
    if (!prompt) return prompt.error();
    Result<GenerationTiming> g = run_timed_generation(model, cparams, {*prompt, decode_target, mode.token_limit}, out);
    if (!g) return g.error();

    benchmark::PromptMeasurement m;
    m.prompt_tokens = g->prompt_tokens;
    m.generated_tokens = g->generated_tokens;
    m.decode_seconds = g->decode_seconds;
    m.ttft_ms = g->ttft_ms;
    m.prefill_samples.push_back(
        benchmark::rate_per_second(static_cast<double>(g->prompt_tokens), g->prefill_seconds));
    for (std::size_t k = 2; k <= mode.prefill_samples; ++k) {
        out.out(msg::prefill_probe(out.painter()(console::tag_info_dimmed()), k, mode.prefill_samples));
        Result<GenerationTiming> probe = run_timed_generation(
            model, cparams, {.prompt = *prompt, .n_generate = 0, .max_prompt_tokens = mode.token_limit}, out);
        if (!probe) return probe.error();
        m.prefill_samples.push_back(
            benchmark::rate_per_second(static_cast<double>(probe->prompt_tokens), probe->prefill_seconds));
    }
    return m;
}

void print_results(const benchmark::PassFigures& f, Output& out) {
    out.out(msg::results(out.painter()(tag_ok())));
    out.out(msg::result_decode(d2(f.decode_median)));
    out.out(msg::result_prefill(d2(f.prefill_score)));
    out.out(msg::result_ttft(d2(f.ttft_median)));
    out.out(msg::result_ranges(d2(f.decode_range_pct), d2(f.prefill_range_pct), d2(f.ttft_range_pct)));
    out.out(msg::result_tokens(f.total_tokens));
    out.out(msg::result_time(d2(f.total_time_s)));
}

}  // namespace

Result<benchmark::CanonicalRunResult> run_canonical_pass(const benchmark::CanonicalProfile& profile,
                                                         const PassSetup& setup, bool context_sweep,
                                                         ModelFetchLog& fetched, Output& out) {
    Result<ModelFile> file = ensure_model_file(profile, setup.model_store, fetched, out);
    if (!file) return file.error();

    const console::Painter paint = out.painter();
    out.out(msg::initializing(paint(tag_info())));
    out.out(msg::backend_capability(build_backend_capability_text()));
    out.out(msg::canonical_profile(benchmark::kBenchmarkProfileId, benchmark::kMethodologyVersion));

    install_forwarding_library_log();
    // Declared before the model so that it is stopped after the model is freed, on every path.
    Result<InferenceBackend> backend = InferenceBackend::start();
    if (!backend) return backend.error();

    const std::vector<InferenceDevice> devices = list_inference_devices();
    print_devices(devices, out);
    const std::optional<std::size_t> chosen = first_accelerator(devices);
    benchmark::PassIdentity identity;
    identity.backend_kind = chosen ? benchmark::backend_kind_of(devices[*chosen].backend_name) : "cpu";
    identity.device_name =
        chosen ? benchmark::device_display_name(devices[*chosen].name, devices[*chosen].description) : "CPU";
    identity.n_gpu_layers = chosen ? benchmark::kOffloadAllLayers : 0;

    out.out(msg::loading_model(paint(tag_info())));
    Clock::time_point load_start = Clock::now();
    Result<ModelPtr> model = load_model(file->path, chosen.has_value());
    if (!model && !fetched.downloaded_this_run(file->sha256)) {
        // A cached copy the library refuses is damaged: one fresh copy before the pass fails.
        file = refetch_model_file(profile, setup.model_store, fetched, out);
        if (!file) return file.error();
        out.out(msg::loading_model(paint(tag_info())));
        load_start = Clock::now();
        model = load_model(file->path, chosen.has_value());
    }
    if (!model) return model.error();
    out.out(msg::model_loaded(paint(tag_ok()), d2(std::chrono::duration<double>(Clock::now() - load_start).count())));
    llama_model* m = model->get();

    llama_context_params cparams = llama_context_default_params();
    cparams.n_ctx = benchmark::kPassContextSize;

    identity.prompt_pack_hash = compute_prompt_pack_hash(profile, benchmark::kDecodeTarget);
    identity.profile =
        benchmark::decide_execution_profile(chosen.has_value(), identity.backend_kind, setup.gpu_detected);
    const bool accelerated = identity.profile.gpu_acceleration_active;
    std::vector<std::string> flags = benchmark::initial_run_flags(
        {identity.profile, !devices.empty(), chosen.has_value(), file->sha256_mismatch, context_sweep});
    identity.model_sha256 = file->sha256;
    identity.binary_sha256 = running_program_sha256();
    print_execution_profile(identity.profile, out);

    const benchmark::PassMode mode = benchmark::pass_mode(accelerated);
    if (mode.warmup) {
        const std::string_view first_task = profile.prompts.empty() ? std::string_view() : profile.prompts.front();
        if (Status warm = warm_up(m, cparams, first_task, mode, out); !warm) return warm.error();
    } else {
        flags.emplace_back(benchmark::flags::kWarmupSkippedCpuCompat);
        flags.emplace_back(benchmark::flags::kCompatPrefillReduced);
        out.out(msg::warmup_skipped(paint(tag_info())));
        out.out(msg::compat_profile(paint(tag_info()), mode.prefill_target, mode.token_limit));
    }

    out.out(msg::scored_prompts(paint(tag_info())));
    std::vector<benchmark::ScoredPrompt> scored;
    const std::size_t task_count = profile.prompts.size();
    for (std::size_t i = 0; i < task_count; ++i) {
        const std::string& task = profile.prompts[i];
        out.out(msg::prompt_header(paint(tag_info()), i + 1, task_count, benchmark::task_display_text(task)));
        Result<benchmark::PromptMeasurement> measured = measure_prompt(m, cparams, task, setup.decode_target, mode, out);
        if (!measured) return measured.error();
        const auto index = static_cast<std::uint32_t>(i);
        benchmark::ScoredPrompt p = benchmark::score_prompt(index, task, *measured);
        if (std::optional<std::string> flag = benchmark::prefill_probe_flag(index, p)) {
            flags.push_back(std::move(*flag));
        }
        out.out(msg::prompt_prefill(measured->prompt_tokens, d2(p.prefill_seconds * 1000.0), d2(p.prefill_tok_s),
                                    measured->prefill_samples.size()));
        out.out(msg::prompt_decode(measured->generated_tokens, d2(measured->decode_seconds), d2(p.decode_tok_s),
                                   d2(measured->ttft_ms)));
        scored.push_back(std::move(p));
    }

    const benchmark::PassFigures figures = benchmark::aggregate_pass(scored);
    for (std::string& flag : benchmark::variance_flags(figures)) flags.push_back(std::move(flag));

    std::optional<benchmark::ContextSweepResult> sweep;
    if (context_sweep) {
        out.out(msg::sweep_start(paint(tag_info())));
        sweep = run_context_sweep(m, figures.decode_median, out);
        if (sweep->max_verified_context_tokens) {
            out.out(msg::sweep_verified(paint(tag_ok()), *sweep->max_verified_context_tokens,
                                        sweep->recommended_context_tokens.value_or(0)));
        } else {
            flags.emplace_back(benchmark::flags::kContextSweepNoVerifiedLevel);
            out.out(msg::sweep_no_level(paint(tag_warn())));
        }
    }

    print_results(figures, out);
    return benchmark::build_pass_result(profile, identity, std::move(flags), scored, figures, std::move(sweep));
}

}  // namespace corvalite::inference
