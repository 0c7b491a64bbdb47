#pragma once
// The measuring instrument of the canonical benchmark: one real greedy generation
// through the inference library, with its prefill and decode phases timed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <llama.h>

#include "common/error.hpp"
#include "console/output.hpp"

namespace corvalite::inference {

/// Token capacity of the generation's batch.
inline constexpr std::size_t kBatchCapacity = 520;
/// Prompt tokens fed per prefill step.
inline constexpr std::size_t kPrefillStep = 512;
/// A progress line follows every this many generated tokens.
inline constexpr std::size_t kProgressEvery = 50;

inline constexpr std::string_view kErrCreateContext = "Failed to create context";
inline constexpr std::string_view kErrTokenize = "Failed to tokenize prompt";
inline constexpr std::string_view kErrAddPrefillToken = "Failed to add token to prefill batch";
inline constexpr std::string_view kErrDecodePrompt = "Failed to decode prompt";
inline constexpr std::string_view kErrAddGeneratedToken = "Failed to add generated token to batch";
inline constexpr std::string_view kErrDecodeToken = "Failed to decode token";

/// What one timed generation measured.
struct GenerationTiming {
    std::size_t prompt_tokens = 0;  ///< fed as prompt, after the cut
    double prefill_seconds = 0;
    std::size_t generated_tokens = 0;  ///< always the requested count
    double decode_seconds = 0;
    double ttft_ms = 0;  ///< end of prefill to the first decoded token; 0 when nothing is generated
    std::vector<std::size_t> prefill_batches;  ///< tokens of each prefill decode, in order
};

/// One prefill step: the prompt positions [begin, end) and whether it holds the last token.
struct PrefillStep {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const PrefillStep&, const PrefillStep&) = default;
};

/// How a prompt of `n` tokens is fed: steps of 512; only the last step carries the
/// one position (n - 1) that asks for logits.
std::vector<PrefillStep> plan_prefill(std::size_t n);

/// The number of tokens kept from a prompt of `n`: the head, at most `max_prompt_tokens`
/// (0 means no limit).
std::size_t cut_prompt_length(std::size_t n, std::size_t max_prompt_tokens);

/// The progress line after `generated` tokens in `elapsed_seconds`: "\r  [{:3}t @ {:5.1}t/s]".
std::string progress_line(std::size_t generated, double elapsed_seconds);

/// What one timed generation feeds and generates (the prompt is borrowed).
struct GenerationRequest {
    std::string_view prompt;
    std::size_t n_generate = 0;         ///< tokens generated, exactly
    std::size_t max_prompt_tokens = 0;  ///< the prompt is cut to its first this many tokens; 0 keeps it whole
};

/// Feeds the request's `prompt` (cut to its first `max_prompt_tokens` tokens unless 0)
/// into a fresh context of `model` and generates exactly `n_generate` tokens greedily,
/// feeding back end-of-generation tokens like any other. Writes the progress lines, each
/// handed on at once, and a final "\r" to the output's standard output. The context and
/// everything else the call creates is freed before it returns; the model is only borrowed.
Result<GenerationTiming> run_timed_generation(llama_model* model, const llama_context_params& context_params,
                                              const GenerationRequest& request, console::Output& out);

}  // namespace corvalite::inference
