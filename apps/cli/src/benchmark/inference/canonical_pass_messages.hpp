/*
 * Declares the message builders grouped by the stage that prints them: setup and load, the
 * execution profile, warm-up, scored prompts, the context sweep and the results, plus the single
 * error text. All of them return a finished line, and the tagged ones take a Painted value that is
 * already styled.
 */
#pragma once
// The console lines and errors of a canonical pass, each in one place. Tags arrive
// painted under the output's colour decision; measured figures arrive as text with two
// decimals ("NaN" when not a number).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/style.hpp"

namespace corvalite::inference::pass_messages {

using console::Painted;

// The only error text here; unlike the lines below, it has no tag and no newline.
inline constexpr std::string_view kErrLoadModel = "Failed to load model";

std::string initializing(const Painted& tag);
std::string backend_capability(std::string_view capability);
std::string canonical_profile(std::string_view profile_id, std::string_view methodology);
std::string no_devices();
std::string available_devices();
std::string device_line(std::size_t index, std::string_view name, std::string_view type, std::size_t free_mb);
std::string loading_model(const Painted& tag);
std::string model_loaded(const Painted& tag, std::string_view seconds);

// The execution-profile block is a tagged heading followed by indented key: value lines.
// gpu_not_active is its extra warning line.
std::string execution_profile(const Painted& tag);
std::string profile_name(std::string_view profile);
std::string profile_gpu_detected(bool detected);
std::string profile_gpu_active(bool active);
std::string profile_eligible(bool eligible);
std::string profile_reason(std::string_view reason_code);
std::string gpu_not_active(const Painted& tag);

// Warm-up lines. warmup_skipped and compat_profile describe the compatibility path instead of the
// full warm-up.
std::string warmup_start(const Painted& tag, std::uint32_t passes);
std::string warmup_pass(const Painted& tag, std::uint32_t pass, std::uint32_t passes);
std::string warmup_thermal(const Painted& tag);
std::string warmup_done(const Painted& tag);
std::string warmup_skipped(const Painted& tag);
std::string compat_profile(const Painted& tag, std::size_t prefill_target, std::size_t token_limit);

// Per-prompt lines. The header, then one line per prefill probe, then a prefill summary and a
// decode summary.
std::string scored_prompts(const Painted& tag);
std::string prompt_header(const Painted& tag, std::size_t number, std::size_t count, std::string_view task);
std::string prefill_probe(const Painted& tag, std::size_t probe, std::size_t probes);
std::string prompt_prefill(std::size_t prompt_tokens, std::string_view prefill_ms, std::string_view tok_s,
                           std::size_t probes);
std::string prompt_decode(std::size_t tokens, std::string_view seconds, std::string_view tok_s,
                          std::string_view ttft_ms);

// Sweep lines. Exactly one of sweep_verified and sweep_no_level closes a sweep.
std::string sweep_start(const Painted& tag);
std::string sweep_verified(const Painted& tag, std::uint32_t max_verified, std::uint32_t recommended);
std::string sweep_no_level(const Painted& tag);

// The results block: a tagged heading and then indented score, stability, token and time lines.
std::string results(const Painted& tag);
std::string result_decode(std::string_view tok_s);
std::string result_prefill(std::string_view tok_s);
std::string result_ttft(std::string_view ms);
std::string result_ranges(std::string_view decode_pct, std::string_view prefill_pct, std::string_view ttft_pct);
std::string result_tokens(std::uint32_t tokens);
std::string result_time(std::string_view seconds);

}  // namespace corvalite::inference::pass_messages
