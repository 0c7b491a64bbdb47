/*
 * Assembles the JSON document of a verified benchmark submission. benchmark_json fills the
 * benchmark object from the run, from the session's model identity and from the digest the caller
 * checked, using the array helpers for pass timings and decode samples. build_verified_payload
 * then adds the optional context sweep and wraps the object with the shared hardware, metadata and
 * system blocks. It attaches the session's challenge token and id last. Floats go through
 * json_number and optional values through json_optional, so figures that are absent or not finite
 * appear as null.
 */
#include "results_service/verified_payload.hpp"

#include "benchmark/execution_profile.hpp"
#include "common/json_text.hpp"
#include "results_service/capability_matrix.hpp"
#include "results_service/payload_blocks.hpp"
#include "results_service/payload_messages.hpp"
#include "results_service/payload_values.hpp"

namespace corvalite::results_service {
namespace {

using benchmark::CanonicalRunResult;

// Gives one object per pass in the run's order; an empty pass list gives an empty array, not null.
nlohmann::json pass_timings_json(const CanonicalRunResult& run) {
    nlohmann::json list = nlohmann::json::array();
    for (const benchmark::PassTiming& t : run.pass_timings) {
        list.push_back({{"pass_index", t.pass_index},
                        {"decode_tok_s", json_number(t.decode_tok_s)},
                        {"prefill_tok_s", json_number(t.prefill_tok_s)},
                        {"ttft_ms_p50", json_number(t.ttft_ms_p50)},
                        {"total_time_s", json_number(t.total_time_s)}});
    }
    return list;
}

// Token counts are written as plain integers; only the float seconds, rates and timings go through
// json_number.
nlohmann::json decode_samples_json(const CanonicalRunResult& run) {
    nlohmann::json list = nlohmann::json::array();
    for (const benchmark::DecodeSample& s : run.decode_samples) {
        list.push_back({{"prompt_index", s.prompt_index},
                        {"decoded_tokens", s.decoded_tokens},
                        {"prefill_tokens", s.prefill_tokens},
                        {"decode_seconds", json_number(s.decode_seconds)},
                        {"decode_tok_s", json_number(s.decode_tok_s)},
                        {"prefill_seconds", json_number(s.prefill_seconds)},
                        {"prefill_tok_s", json_number(s.prefill_tok_s)},
                        {"ttft_ms", json_number(s.ttft_ms)}});
    }
    return list;
}

// Each level keeps its status text whatever it is, and its optional measurements and error are
// null when the level lacks them.
nlohmann::json context_sweep_json(const benchmark::ContextSweepResult& sweep) {
    nlohmann::json levels = nlohmann::json::array();
    for (const benchmark::ContextSweepLevel& level : sweep.levels) {
        levels.push_back({{"context_tokens", level.context_tokens},
                          {"status", benchmark::sweep_level_status_text(level.status)},
                          {"prompt_tokens", json_optional(level.prompt_tokens)},
                          {"decode_tok_s", json_optional(level.decode_tok_s, json_number)},
                          {"prefill_ms", json_optional(level.prefill_ms, json_number)},
                          {"ttft_ms", json_optional(level.ttft_ms, json_number)},
                          {"error", json_optional(level.error)}});
    }
    // The two context limits are null when the sweep holds none.
    return {{"methodology_version", sweep.methodology_version},
            {"max_verified_context_tokens", json_optional(sweep.max_verified_context_tokens)},
            {"recommended_context_tokens", json_optional(sweep.recommended_context_tokens)},
            {"levels", levels}};
}

nlohmann::json benchmark_json(const BenchmarkSession& session, const HardwareInfo& hardware,
                              const CanonicalRunResult& run, std::string_view model_sha256) {
    nlohmann::json b = nlohmann::json::object();
    b["benchmark_profile_id"] = run.benchmark_profile_id;
    b["methodology_version"] = run.methodology_version;
    b["prompt_pack_hash"] = run.prompt_pack_hash;
    // Only the VerifiedGpu profile is labelled verified_v1_1; every other execution profile kind
    // is sent as verified_cpu_compat.
    b["benchmark_type"] =
        run.execution_profile == benchmark::ExecutionProfileKind::VerifiedGpu ? "verified_v1_1" : "verified_cpu_compat";
    b["execution_profile"] = benchmark::execution_profile_text(run.execution_profile);
    b["gpu_physical_detected"] = run.gpu_physical_detected;
    b["gpu_acceleration_active"] = run.gpu_acceleration_active;
    b["reason_code"] = benchmark::execution_reason_text(run.reason_code);
    b["timing_semantics_version"] = run.timing_semantics_version;
    // This is total_time_s rounded half away from zero and clamped to the signed 32-bit range, so
    // 12.5 gives 13 and NaN gives 0; total_time_s is sent again below as a float.
    b["duration_seconds"] = rounded_saturating_signed32(run.total_time_s);
    b["session_total_seconds"] = json_number(run.session_total_seconds);
    b["pass_timings"] = pass_timings_json(run);
    b["score_decode_tok_s"] = json_number(run.score_decode_tok_s);
    b["score_prefill_tok_s"] = json_number(run.score_prefill_tok_s);
    b["score_ttft_ms_p50"] = json_number(run.score_ttft_ms_p50);
    // The GPU figures are written straight into the benchmark object from the detected GPUs, just
    // as in the hardware-only document.
    add_synthetic_gpu_figures(b, hardware.gpus);
    b["decode_samples"] = decode_samples_json(run);
    b["total_tokens"] = run.total_tokens;
    b["total_time_s"] = json_number(run.total_time_s);
    b["backend_kind"] = benchmark::backend_kind_text(run.backend_kind);
    b["device_name"] = run.device_name;
    b["n_gpu_layers"] = run.n_gpu_layers;
    // VRAM figures are sent as their low 32 bits read as signed, or as null when the run has none.
    b["vram_peak_mb"] = low_bits_signed32_or_null(run.vram_peak_mb);
    b["real_model_name"] = run.real_model_name;
    b["real_model_size"] = run.real_model_size;
    b["real_prompt_tok_s"] = json_number(run.real_prompt_tok_s);
    b["real_gen_tok_s"] = json_number(run.real_gen_tok_s);
    b["real_vram_used_mb"] = low_bits_signed32_or_null(run.real_vram_used_mb);
    // The model's id, filename and revision come from the session, but its digest is the one in
    // terms, which the caller compared with the session's.
    b["model_id"] = session.model_id;
    b["model_filename"] = session.model_filename;
    b["model_revision"] = session.model_revision;
    b["model_sha256"] = model_sha256;
    b["binary_sha256"] = run.binary_sha256;
    b["run_flags"] = run.run_flags;
    b["strict_mode"] = run.strict_mode;
    b["strict_pass_count"] = run.strict_pass_count;
    b["strict_selected_pass"] = run.strict_selected_pass;
    b["stability_decode_range_pct"] = json_number(run.stability_decode_range_pct);
    b["stability_prefill_range_pct"] = json_number(run.stability_prefill_range_pct);
    b["stability_ttft_range_pct"] = json_number(run.stability_ttft_range_pct);
    b["run_quality_status"] = benchmark::run_quality_text(run.run_quality_status);
    b["run_quality_reason"] = run.run_quality_reason;
    b["capability_matrix"] = capability_matrix_json(run);
    // These two members are fixed texts, the same on every verified submission.
    b["tier_policy_version"] = "v5_class_only_v1";
    b["capability_frontier_671b_status"] = "not_evaluated";
    return b;
}

}  // namespace

Result<nlohmann::json> build_verified_payload(const BenchmarkSession& session, const HardwareInfo& hardware,
                                              const CanonicalRunResult& run, const VerifiedRunTerms& terms) {
    nlohmann::json benchmark = benchmark_json(session, hardware, run, terms.model_sha256);
    // The sweep is added only when the run carried one, and a JSON exception while building it
    // becomes the serialisation error instead of escaping the function.
    if (run.context_sweep) {
        try {
            benchmark["context_sweep"] = context_sweep_json(*run.context_sweep);
        } catch (const nlohmann::json::exception& e) {
            return Error(messages::failed_to_serialize_context_sweep(e.what()));
        }
    }
    // submitted_document supplies the surrounding hardware, system and metadata members, and the
    // metadata records whether the run is public and its country code.
    nlohmann::json document =
        submitted_document(hardware, std::move(benchmark), metadata_block(terms.is_public, terms.country_code));
    // The session member is set after the document is wrapped; it carries the challenge token,
    // which the event payload leaves out.
    document["session"] = {{"challenge_token", session.challenge_token}, {"session_id", session.session_id}};
    return document;
}

}  // namespace corvalite::results_service
