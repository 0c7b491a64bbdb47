/*
 * Builds each console line of a canonical pass as a string formatted with fmt and leaves the
 * printing to the caller. Every line ends in a newline, and a line that opens a new stage also
 * starts with one, so stages are set apart by a blank line while indented lines belong to the
 * stage above them. Painted tags are inserted exactly as given, and measured times and rates
 * arrive as text, so nothing here rounds or converts a measurement.
 */
#include "benchmark/inference/canonical_pass_messages.hpp"

#include <fmt/format.h>

namespace corvalite::inference::pass_messages {
namespace {

// The profile lines print their flags as the words true and false.
std::string_view yes_no(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string initializing(const Painted& tag) { return fmt::format("\n{} Initializing LLM inference...\n", tag); }

std::string backend_capability(std::string_view capability) {
    return fmt::format("  Backend capability: {}\n", capability);
}

std::string canonical_profile(std::string_view profile_id, std::string_view methodology) {
    return fmt::format("  Canonical profile: {} ({})\n", profile_id, methodology);
}

std::string no_devices() { return "  No llama.cpp backend devices detected.\n"; }

std::string available_devices() { return "  Available devices:\n"; }

// Sits one level deeper than available_devices(); free memory arrives already in megabytes, so
// index 0, name "X", type "Cpu" and 16000 give "    [0] X (Cpu, 16000 MB free)".
std::string device_line(std::size_t index, std::string_view name, std::string_view type, std::size_t free_mb) {
    return fmt::format("    [{}] {} ({}, {} MB free)\n", index, name, type, free_mb);
}

std::string loading_model(const Painted& tag) { return fmt::format("\n{} Loading model...\n", tag); }

// Has no leading newline, so it follows directly under the loading_model line.
std::string model_loaded(const Painted& tag, std::string_view seconds) {
    return fmt::format("{} Model loaded in {}s\n", tag, seconds);
}

std::string execution_profile(const Painted& tag) { return fmt::format("\n{} EXECUTION PROFILE\n", tag); }

// The block's key: value lines use snake_case keys, each indented two spaces under the
// execution_profile heading.
std::string profile_name(std::string_view profile) { return fmt::format("  execution_profile: {}\n", profile); }

std::string profile_gpu_detected(bool detected) {
    return fmt::format("  gpu_physical_detected: {}\n", yes_no(detected));
}

std::string profile_gpu_active(bool active) { return fmt::format("  gpu_acceleration_active: {}\n", yes_no(active)); }

std::string profile_eligible(bool eligible) { return fmt::format("  leaderboard_eligible: {}\n", yes_no(eligible)); }

std::string profile_reason(std::string_view reason_code) { return fmt::format("  reason_code: {}\n", reason_code); }

// The one warning line of the profile block, stating that the run continues in compatibility mode
// without a leaderboard entry.
std::string gpu_not_active(const Painted& tag) {
    return fmt::format(
        "  {} GPU detected, but acceleration is not active. Running real compatibility mode (no leaderboard).\n", tag);
}

std::string warmup_start(const Painted& tag, std::uint32_t passes) {
    return fmt::format("\n{} Warmup (non-scored): {} passes for clock stabilization...\n", tag, passes);
}

// Both numbers are printed as given, so pass 1 of 3 reads "Warmup pass 1/3...".
std::string warmup_pass(const Painted& tag, std::uint32_t pass, std::uint32_t passes) {
    return fmt::format("  {} Warmup pass {}/{}...\n", tag, pass, passes);
}

// One of the two warm-up endings: this one announces a further non-scored pass, while warmup_done
// closes the warm-up without one.
std::string warmup_thermal(const Painted& tag) {
    return fmt::format("{} Warmup complete. Running thermal stabilization pass (non-scored)...\n", tag);
}

std::string warmup_done(const Painted& tag) { return fmt::format("{} Warmup complete\n", tag); }

// Starts with a newline because it stands in place of warmup_start as a stage of its own.
std::string warmup_skipped(const Painted& tag) {
    return fmt::format("\n{} Warmup skipped in compatibility mode to avoid long CPU-only startup.\n", tag);
}

// The two sizes form a range, so 256 and 1024 read "(256-1024 tokens)".
std::string compat_profile(const Painted& tag, std::size_t prefill_target, std::size_t token_limit) {
    return fmt::format(
        "  {} Compatibility profile: reduced prefill target ({}-{} tokens) and single prefill probe per prompt.\n", tag,
        prefill_target, token_limit);
}

std::string scored_prompts(const Painted& tag) {
    return fmt::format("\n{} Running canonical scored prompts...\n", tag);
}

// The task is wrapped in double quotes as it stands, with any quotes inside it left unescaped.
std::string prompt_header(const Painted& tag, std::size_t number, std::size_t count, std::string_view task) {
    return fmt::format("\n{} Prompt {}/{}: \"{}\"\n", tag, number, count, task);
}

std::string prefill_probe(const Painted& tag, std::size_t probe, std::size_t probes) {
    return fmt::format("  {} Prefill probe {}/{}...\n", tag, probe, probes);
}

// `probes` is the number of probes the prefill median was taken over.
std::string prompt_prefill(std::size_t prompt_tokens, std::string_view prefill_ms, std::string_view tok_s,
                           std::size_t probes) {
    return fmt::format("  Prompt tokens: {} | Prefill: {} ms ({} tok/s, median of {} real probes)\n", prompt_tokens,
                       prefill_ms, tok_s, probes);
}

std::string prompt_decode(std::size_t tokens, std::string_view seconds, std::string_view tok_s,
                          std::string_view ttft_ms) {
    return fmt::format("  Decode: {} tokens in {}s ({} tok/s) | TTFT: {} ms\n", tokens, seconds, tok_s, ttft_ms);
}

std::string sweep_start(const Painted& tag) {
    return fmt::format("\n{} Running real context sweep (compatibility evidence)...\n", tag);
}

// Used when the sweep verified a size; sweep_no_level covers the case where none was verified.
std::string sweep_verified(const Painted& tag, std::uint32_t max_verified, std::uint32_t recommended) {
    return fmt::format("{} Context sweep complete: max verified {} tokens, recommended {} tokens\n", tag, max_verified,
                       recommended);
}

std::string sweep_no_level(const Painted& tag) {
    return fmt::format("{} Context sweep complete: no stable verified context level found\n", tag);
}

std::string results(const Painted& tag) { return fmt::format("\n{} Canonical v1.1 Results:\n", tag); }

std::string result_decode(std::string_view tok_s) { return fmt::format("  Score (decode median): {} tok/s\n", tok_s); }

std::string result_prefill(std::string_view tok_s) { return fmt::format("  Prefill score: {} tok/s\n", tok_s); }

std::string result_ttft(std::string_view ms) { return fmt::format("  TTFT p50: {} ms\n", ms); }

// Each percentage arrives without its sign, and the format adds the % after it.
std::string result_ranges(std::string_view decode_pct, std::string_view prefill_pct, std::string_view ttft_pct) {
    return fmt::format("  Stability range: decode {}% | prefill {}% | ttft {}%\n", decode_pct, prefill_pct, ttft_pct);
}

std::string result_tokens(std::uint32_t tokens) { return fmt::format("  Total decode tokens: {}\n", tokens); }

std::string result_time(std::string_view seconds) { return fmt::format("  Total time: {}s\n", seconds); }

}  // namespace corvalite::inference::pass_messages
