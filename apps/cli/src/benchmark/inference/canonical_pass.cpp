#include "benchmark/inference/canonical_pass.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <llama-cpp.h>

#include "benchmark/execution_profile.hpp"
#include "benchmark/inference/backend_capability.hpp"
#include "benchmark/inference/canonical_pass_messages.hpp"
#include "benchmark/inference/canonical_prompt.hpp"
#include "benchmark/inference/context_sweep.hpp"
#include "benchmark/inference/devices.hpp"
#include "benchmark/inference/digests.hpp"
#include "benchmark/inference/inference_backend.hpp"
#include "benchmark/inference/library_log.hpp"
#include "benchmark/inference/library_stop.hpp"
#include "benchmark/inference/model_cache.hpp"
#include "benchmark/inference/model_metadata.hpp"
#include "benchmark/inference/program_digest.hpp"
#include "benchmark/inference/timed_generation.hpp"
#include "benchmark/inference/tokenize.hpp"
#include "benchmark/pass_rules.hpp"
#include "benchmark/pass_scoring.hpp"
#include "benchmark/run_flags.hpp"
#include "common/number_text.hpp"
#include "common/utf8.hpp"
#include "console/tags.hpp"

namespace corvalite::inference {
namespace {

namespace msg = pass_messages;
using console::Output;
using console::styled;
using console::tag_info;
using console::tag_ok;
using console::tag_warn;

using Clock = std::chrono::steady_clock;

Result<llama_model_ptr> load_model(const std::filesystem::path& path, bool offload) {
    const std::string text = path.string();
    if (!is_valid_utf8(text) || text.find('\0') != std::string::npos) {
        return Error(std::string(msg::kErrLoadModel));
    }
    // Values the library would assert on are refused here, as a file it cannot load.
    Result<ModelMetadata> metadata = read_model_metadata(path);
    if (!metadata) return metadata.error().context(std::string(msg::kErrLoadModel));
    if (std::optional<std::string> fault = metadata_fault(*metadata)) {
        return Error(std::string(msg::kErrLoadModel), Error(*fault));
    }
    llama_model_params params = llama_model_default_params();
    if (offload) {
        params.n_gpu_layers = benchmark::kOffloadAllLayers;
    }
    llama_model_ptr model(llama_model_load_from_file(text.c_str(), params));
    if (!model) {
        return Error(std::string(msg::kErrLoadModel));
    }
    return model;
}

/// A loaded model, the pass's canonical prompts built with its vocabulary, and the file's
/// trial, which it passes once a generation has completed.
struct LoadedModel {
    llama_model_ptr model;
    std::vector<std::string> prompts;  ///< one per task, in order; the warm-up runs on the first
    ModelTrial trial;
};

// The canonical prompt of every task, built and tokenized as the pass runs them. A
// vocabulary the tokenizer cannot use shows only here, so such a model is refused while
// it loads instead of failing (or stopping) every pass. Without tasks, the warm-up still
// gets the bare canonical text.
Result<std::vector<std::string>> build_pass_prompts(const llama_model* model,
                                                    const benchmark::CanonicalProfile& profile,
                                                    const benchmark::PassMode& mode) {
    static const std::vector<std::string> kNoTask{""};
    std::vector<std::string> prompts;
    for (const std::string& task : profile.prompts.empty() ? kNoTask : profile.prompts) {
        Result<std::string> prompt = build_canonical_prompt(model, task, mode.prefill_target, mode.token_limit);
        if (!prompt) return prompt.error();
        Result<std::vector<llama_token>> tokens = tokenize_text(llama_model_get_vocab(model), *prompt);
        if (!tokens) return tokens.error();
        prompts.push_back(std::move(*prompt));
    }
    return prompts;
}

// Says that the model is loading, loads it, builds the prompts with it and, once it is
// in, how long the library took to load it.
Result<LoadedModel> load_model_timed(const ModelFile& file, const benchmark::CanonicalProfile& profile,
                                     const benchmark::PassMode& mode, bool offload, Output& out) {
    out.out(msg::loading_model(out.painter()(tag_info())));
    // A stop of the library from here until the model has run once removes the file, so
    // the next run fetches it again; unless it is the very file the session names.
    ModelTrial trial = file.sha256_vouched ? ModelTrial() : ModelTrial(file.path);
    const Clock::time_point start = Clock::now();
    Result<llama_model_ptr> model = load_model(file.path, offload);
    if (!model) return model.error();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Result<std::vector<std::string>> prompts = build_pass_prompts(model->get(), profile, mode);
    if (!prompts) return prompts.error().context(std::string(msg::kErrLoadModel));
    out.out(msg::model_loaded(out.painter()(tag_ok()), two_decimals(seconds)));
    return LoadedModel{std::move(*model), std::move(*prompts), std::move(trial)};
}

// The opening lines of a pass: what the program can run on and which profile it measures.
void print_pass_start(Output& out) {
    out.out(msg::initializing(out.painter()(tag_info())));
    out.out(msg::backend_capability(build_backend_capability_text()));
    out.out(msg::canonical_profile(benchmark::kBenchmarkProfileId, benchmark::kMethodologyVersion));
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

benchmark::BackendKind backend_kind_for(const std::vector<InferenceDevice>& devices,
                                        std::optional<std::size_t> chosen) {
    return chosen ? benchmark::backend_kind_of(devices[*chosen].backend_name) : benchmark::BackendKind::Cpu;
}

// The execution profile of a pass on the chosen device (or the CPU).
benchmark::ExecutionProfile execution_profile_for(const PassSetup& setup, const std::vector<InferenceDevice>& devices,
                                                  std::optional<std::size_t> chosen) {
    return benchmark::decide_execution_profile(chosen.has_value(), backend_kind_for(devices, chosen),
                                               setup.gpu_detected);
}

// What the pass runs on and with: the first accelerator (or the CPU), its execution
// profile, and the digests of the prompts, the model file and this program.
benchmark::PassIdentity pass_identity(const benchmark::CanonicalProfile& profile,
                                      const benchmark::ExecutionProfile& execution,
                                      const std::vector<InferenceDevice>& devices, std::optional<std::size_t> chosen,
                                      const ModelFile& file) {
    benchmark::PassIdentity identity;
    identity.backend_kind = backend_kind_for(devices, chosen);
    identity.device_name =
        chosen ? benchmark::device_display_name(devices[*chosen].name, devices[*chosen].description) : "CPU";
    identity.n_gpu_layers = chosen ? benchmark::kOffloadAllLayers : 0;
    identity.prompt_pack_hash = compute_prompt_pack_hash(profile, benchmark::kDecodeTarget);
    identity.profile = execution;
    identity.model_sha256 = file.sha256;
    identity.binary_sha256 = running_program_sha256();
    return identity;
}

/// The loaded model of a pass, the context parameters of its generations, and the
/// model file's trial.
struct PassModel {
    llama_model* model;
    const llama_context_params& cparams;
    ModelTrial& trial;
};

// One generation of the pass; the first to complete shows that the model runs.
Result<GenerationTiming> generate(const PassModel& pm, const GenerationRequest& request, Output& out) {
    Result<GenerationTiming> g = run_timed_generation(pm.model, pm.cparams, request, out);
    if (g) pm.trial.passed();
    return g;
}

// Two warm-up generations and a longer thermal one on the first task's accelerated-size
// prompt, none of them recorded.
Status warm_up(const PassModel& pm, const std::string& prompt, const benchmark::PassMode& mode, Output& out) {
    const console::Painter paint = out.painter();
    out.out(msg::warmup_start(paint(tag_info()), benchmark::kWarmupPasses));
    for (std::uint32_t k = 1; k <= benchmark::kWarmupPasses; ++k) {
        out.out(msg::warmup_pass(paint(console::tag_info_dimmed()), k, benchmark::kWarmupPasses));
        Result<GenerationTiming> g = generate(pm, {prompt, benchmark::kWarmupTokens, mode.token_limit}, out);
        if (!g) return g.error();
        if (k == 1) std::this_thread::sleep_for(std::chrono::milliseconds(benchmark::kWarmupPauseMs));
    }
    out.out(msg::warmup_thermal(paint(tag_ok())));
    Result<GenerationTiming> g = generate(pm, {prompt, benchmark::kThermalTokens, mode.token_limit}, out);
    if (!g) return g.error();
    std::this_thread::sleep_for(std::chrono::milliseconds(benchmark::kThermalPauseMs));
    out.out(msg::warmup_done(paint(tag_ok())));
    return {};
}

// A compatibility pass goes without warm-up and with a shorter prompt: flagged and said.
void skip_warm_up(const benchmark::PassMode& mode, std::vector<std::string>& flags, Output& out) {
    const console::Painter paint = out.painter();
    flags.emplace_back(benchmark::flags::kWarmupSkippedCpuCompat);
    flags.emplace_back(benchmark::flags::kCompatPrefillReduced);
    out.out(msg::warmup_skipped(paint(tag_info())));
    out.out(msg::compat_profile(paint(tag_info()), mode.prefill_target, mode.token_limit));
}

// The scored run of one task's prompt and, on accelerated passes, its extra prefill probes.
Result<benchmark::PromptMeasurement> measure_prompt(const PassModel& pm, const std::string& prompt,
                                                    std::size_t decode_target, const benchmark::PassMode& mode,
                                                    Output& out) {
    Result<GenerationTiming> g = generate(pm, {prompt, decode_target, mode.token_limit}, out);
    if (!g) return g.error();

    benchmark::PromptMeasurement m;
    m.prompt_tokens = g->prompt_tokens;
    m.generated_tokens = g->generated_tokens;
    m.decode_seconds = g->decode_seconds;
    m.ttft_ms = g->ttft_ms;
    m.prefill_samples.push_back(benchmark::rate_per_second(static_cast<double>(g->prompt_tokens), g->prefill_seconds));
    for (std::size_t k = 2; k <= mode.prefill_samples; ++k) {
        out.out(msg::prefill_probe(out.painter()(console::tag_info_dimmed()), k, mode.prefill_samples));
        Result<GenerationTiming> probe =
            generate(pm, {.prompt = prompt, .n_generate = 0, .max_prompt_tokens = mode.token_limit}, out);
        if (!probe) return probe.error();
        m.prefill_samples.push_back(
            benchmark::rate_per_second(static_cast<double>(probe->prompt_tokens), probe->prefill_seconds));
    }
    return m;
}

// Scores one measured task, flags prefill probes that disagree, and prints its figures.
benchmark::ScoredPrompt score_measured_prompt(std::uint32_t index, std::string_view task,
                                              const benchmark::PromptMeasurement& measured,
                                              std::vector<std::string>& flags, Output& out) {
    benchmark::ScoredPrompt p = benchmark::score_prompt(index, task, measured);
    if (std::optional<std::string> flag = benchmark::prefill_probe_flag(index, p)) {
        flags.push_back(std::move(*flag));
    }
    out.out(msg::prompt_prefill(measured.prompt_tokens, two_decimals(p.prefill_seconds * 1000.0),
                                two_decimals(p.prefill_tok_s), measured.prefill_samples.size()));
    out.out(msg::prompt_decode(measured.generated_tokens, two_decimals(measured.decode_seconds),
                               two_decimals(p.decode_tok_s), two_decimals(measured.ttft_ms)));
    return p;
}

// The context sweep against the pass's decode median; finding no verified level is flagged.
benchmark::ContextSweepResult sweep_contexts(llama_model* model, double decode_median, std::vector<std::string>& flags,
                                             Output& out) {
    const console::Painter paint = out.painter();
    out.out(msg::sweep_start(paint(tag_info())));
    benchmark::ContextSweepResult sweep = run_context_sweep(model, decode_median, out);
    if (sweep.max_verified_context_tokens) {
        out.out(msg::sweep_verified(paint(tag_ok()), *sweep.max_verified_context_tokens,
                                    sweep.recommended_context_tokens.value_or(0)));
    } else {
        flags.emplace_back(benchmark::flags::kContextSweepNoVerifiedLevel);
        out.out(msg::sweep_no_level(paint(tag_warn())));
    }
    return sweep;
}

// The pass's aggregated figures.
void print_results(const benchmark::PassFigures& f, Output& out) {
    out.out(msg::results(out.painter()(tag_ok())));
    out.out(msg::result_decode(two_decimals(f.decode_median)));
    out.out(msg::result_prefill(two_decimals(f.prefill_score)));
    out.out(msg::result_ttft(two_decimals(f.ttft_median)));
    out.out(msg::result_ranges(two_decimals(f.decode_range_pct), two_decimals(f.prefill_range_pct),
                               two_decimals(f.ttft_range_pct)));
    out.out(msg::result_tokens(f.total_tokens));
    out.out(msg::result_time(two_decimals(f.total_time_s)));
}

}  // namespace

Result<benchmark::CanonicalRunResult> run_canonical_pass(const benchmark::CanonicalProfile& profile,
                                                         const PassSetup& setup, bool context_sweep,
                                                         ModelFetchLog& fetched, Output& out) {
    Result<ModelFile> file = ensure_model_file(profile, setup.model_store, fetched, out);
    if (!file) return file.error();
    print_pass_start(out);

    install_forwarding_library_log();
    // Declared before the model so that it is stopped after the model is freed, on every path.
    Result<InferenceBackend> backend = InferenceBackend::start();
    if (!backend) return backend.error();

    const std::vector<InferenceDevice> devices = list_inference_devices();
    print_devices(devices, out);
    const std::optional<std::size_t> chosen = first_accelerator(devices);
    const benchmark::ExecutionProfile execution = execution_profile_for(setup, devices, chosen);
    const benchmark::PassMode mode = benchmark::pass_mode(execution.gpu_acceleration_active);
    Result<LoadedModel> model = load_model_timed(*file, profile, mode, chosen.has_value(), out);
    if (!model && !file->sha256_vouched && !fetched.downloaded_this_run(file->sha256)) {
        // A cached copy the library refuses is damaged: one fresh copy before the pass fails.
        // The file the session names would only come again byte for byte.
        file = refetch_model_file(profile, setup.model_store, fetched, out);
        if (!file) return file.error();
        model = load_model_timed(*file, profile, mode, chosen.has_value(), out);
    }
    if (!model) {
        // Not kept: the next run would only refuse it again. It fetches a fresh copy instead.
        // The file the session names stays: it failed for want of something on this machine.
        if (!file->sha256_vouched) (void)discard_model_file(profile, setup.model_store);
        return model.error();
    }
    llama_model* m = model->model.get();
    const std::vector<std::string>& prompts = model->prompts;

    const benchmark::PassIdentity identity = pass_identity(profile, execution, devices, chosen, *file);
    std::vector<std::string> flags = benchmark::initial_run_flags(
        {identity.profile, !devices.empty(), chosen.has_value(), file->sha256_mismatch, context_sweep});
    print_execution_profile(identity.profile, out);

    llama_context_params cparams = llama_context_default_params();
    cparams.n_ctx = benchmark::kPassContextSize;
    if (mode.warmup) {
        if (Status warm = warm_up({m, cparams, model->trial}, prompts.front(), mode, out); !warm) return warm.error();
    } else {
        skip_warm_up(mode, flags, out);
    }

    const console::Painter paint = out.painter();
    out.out(msg::scored_prompts(paint(tag_info())));
    std::vector<benchmark::ScoredPrompt> scored;
    const std::size_t task_count = profile.prompts.size();
    for (std::size_t i = 0; i < task_count; ++i) {
        const std::string& task = profile.prompts[i];
        out.out(msg::prompt_header(paint(tag_info()), i + 1, task_count, benchmark::task_display_text(task)));
        Result<benchmark::PromptMeasurement> measured =
            measure_prompt({m, cparams, model->trial}, prompts[i], setup.decode_target, mode, out);
        if (!measured) return measured.error();
        scored.push_back(score_measured_prompt(static_cast<std::uint32_t>(i), task, *measured, flags, out));
    }

    const benchmark::PassFigures figures = benchmark::aggregate_pass(scored);
    for (std::string& flag : benchmark::variance_flags(figures)) flags.push_back(std::move(flag));
    std::optional<benchmark::ContextSweepResult> sweep;
    if (context_sweep) sweep = sweep_contexts(m, figures.decode_median, flags, out);

    print_results(figures, out);
    return benchmark::build_pass_result(profile, identity,
                                        {std::move(flags), std::move(scored), figures, std::move(sweep)});
}

}  // namespace corvalite::inference
