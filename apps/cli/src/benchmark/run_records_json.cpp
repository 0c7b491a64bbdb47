/*
 * Converts each benchmark record into an nlohmann ordered_json object, one `to_json` overload per
 * record type. The library finds these overloads by argument-dependent lookup, so a record's
 * nested vectors and optionals of other records (sweep levels, prompt records, decode samples,
 * pass timings, the context sweep) are serialized by the same overloads. Each overload builds its
 * object from one initializer list, and ordered_json keeps insertion order, so the keys appear in
 * the order written here. Doubles go through `json_number`, optional values through
 * `json_optional`, and enum fields through their `*_text` functions, so the output shows strings
 * rather than enum integers.
 */
#include "benchmark/run_records_json.hpp"

#include "common/json_text.hpp"

namespace corvalite::benchmark {

using Json = nlohmann::ordered_json;

// Texts are copied as stored; `tokens_generated` stays an unsigned integer, and only the two
// durations go through `json_number`.
void to_json(Json& j, const PromptRecord& r) {
    j = Json{{"prompt", r.prompt},
             {"response", r.response},
             {"decode_ms", json_number(r.decode_ms)},
             {"ttft_ms", json_number(r.ttft_ms)},
             {"tokens_generated", r.tokens_generated}};
}

// `prompt_index` is written as stored, so it stays 0-based. The token counts stay integers, while
// every seconds and rate figure goes through `json_number`.
void to_json(Json& j, const DecodeSample& s) {
    j = Json{{"prompt_index", s.prompt_index},
             {"decoded_tokens", s.decoded_tokens},
             {"decode_seconds", json_number(s.decode_seconds)},
             {"decode_tok_s", json_number(s.decode_tok_s)},
             {"prefill_tokens", s.prefill_tokens},
             {"prefill_seconds", json_number(s.prefill_seconds)},
             {"prefill_tok_s", json_number(s.prefill_tok_s)},
             {"ttft_ms", json_number(s.ttft_ms)}};
}

// `pass_index` is written as stored; `pass_timings_of` numbers it from 1.
void to_json(Json& j, const PassTiming& t) {
    j = Json{{"pass_index", t.pass_index},
             {"decode_tok_s", json_number(t.decode_tok_s)},
             {"prefill_tok_s", json_number(t.prefill_tok_s)},
             {"ttft_ms_p50", json_number(t.ttft_ms_p50)},
             {"total_time_s", json_number(t.total_time_s)}};
}

// Every measured figure is optional, so a level with no measurement writes a key whose value comes
// from `json_optional` instead of leaving the key out. The double-valued figures also pass
// `json_number` to `json_optional`.
void to_json(Json& j, const ContextSweepLevel& l) {
    j = Json{{"context_tokens", l.context_tokens},
             {"status", sweep_level_status_text(l.status)},
             {"prompt_tokens", json_optional(l.prompt_tokens)},
             {"decode_tok_s", json_optional(l.decode_tok_s, json_number)},
             {"prefill_ms", json_optional(l.prefill_ms, json_number)},
             {"ttft_ms", json_optional(l.ttft_ms, json_number)},
             {"error", json_optional(l.error)}};
}

// `levels` becomes an array through the `ContextSweepLevel` overload, and its elements keep the
// vector's order.
void to_json(Json& j, const ContextSweepResult& r) {
    j = Json{{"methodology_version", r.methodology_version},
             {"levels", r.levels},
             {"max_verified_context_tokens", json_optional(r.max_verified_context_tokens)},
             {"recommended_context_tokens", json_optional(r.recommended_context_tokens)}};
}

// `stability_probe_document` picks members out of this object by key name. Renaming a key here
// therefore changes that artifact too, and reordering keys changes the text of every serialized
// run.
void to_json(Json& j, const CanonicalRunResult& r) {
    j = Json{{"real_model_name", r.real_model_name},
             {"real_model_size", r.real_model_size},
             {"real_gen_tok_s", json_number(r.real_gen_tok_s)},
             {"real_ttft_ms_p50", json_number(r.real_ttft_ms_p50)},
             {"total_time_s", json_number(r.total_time_s)},
             {"real_prompt_tok_s", json_number(r.real_prompt_tok_s)},
             {"total_tokens", r.total_tokens},
             {"total_prompt_tokens", r.total_prompt_tokens},
             {"real_vram_used_mb", json_optional(r.real_vram_used_mb)},
             {"device_name", r.device_name},
             {"backend_label", r.backend_label},
             {"prompt_records", r.prompt_records},
             {"benchmark_profile_id", r.benchmark_profile_id},
             {"methodology_version", r.methodology_version},
             {"prompt_pack_hash", r.prompt_pack_hash},
             {"score_decode_tok_s", json_number(r.score_decode_tok_s)},
             {"score_prefill_tok_s", json_number(r.score_prefill_tok_s)},
             {"score_ttft_ms_p50", json_number(r.score_ttft_ms_p50)},
             {"decode_samples", r.decode_samples},
             {"backend_kind", backend_kind_text(r.backend_kind)},
             {"n_gpu_layers", r.n_gpu_layers},
             {"vram_peak_mb", json_optional(r.vram_peak_mb)},
             {"model_sha256", r.model_sha256},
             {"binary_sha256", r.binary_sha256},
             {"run_class", run_class_text(r.run_class)},
             {"leaderboard_ready", r.leaderboard_ready},
             {"run_flags", r.run_flags},
             {"execution_profile", execution_profile_text(r.execution_profile)},
             {"gpu_physical_detected", r.gpu_physical_detected},
             {"gpu_acceleration_active", r.gpu_acceleration_active},
             {"reason_code", execution_reason_text(r.reason_code)},
             {"context_sweep", json_optional(r.context_sweep)},
             {"strict_mode", r.strict_mode},
             {"strict_pass_count", r.strict_pass_count},
             {"strict_selected_pass", r.strict_selected_pass},
             {"stability_decode_range_pct", json_number(r.stability_decode_range_pct)},
             {"stability_prefill_range_pct", json_number(r.stability_prefill_range_pct)},
             {"stability_ttft_range_pct", json_number(r.stability_ttft_range_pct)},
             {"run_quality_status", run_quality_text(r.run_quality_status)},
             {"run_quality_reason", r.run_quality_reason},
             {"session_total_seconds", json_number(r.session_total_seconds)},
             {"pass_timings", r.pass_timings},
             {"timing_semantics_version", r.timing_semantics_version}};
}

// `selected_pass_index` is written 0-based as stored. In contrast, a run result's
// `strict_selected_pass` is 1-based, so readers comparing the two must offset by one.
void to_json(Json& j, const StabilityEvaluation& e) {
    j = Json{{"decode_range_pct", json_number(e.decode_range_pct)},
             {"prefill_range_pct", json_number(e.prefill_range_pct)},
             {"ttft_range_pct", json_number(e.ttft_range_pct)},
             {"decode_cv_pct", json_number(e.decode_cv_pct)},
             {"prefill_cv_pct", json_number(e.prefill_cv_pct)},
             {"ttft_cv_pct", json_number(e.ttft_cv_pct)},
             {"selected_pass_index", e.selected_pass_index},
             {"run_quality_status", run_quality_text(e.run_quality_status)},
             {"run_quality_reason", e.run_quality_reason},
             {"failed_metrics", e.failed_metrics},
             {"retry_guidance", e.retry_guidance}};
}

}  // namespace corvalite::benchmark
