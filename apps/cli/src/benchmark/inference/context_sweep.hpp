#pragma once
// The context sweep: one short real generation at each of five growing context sizes,
// with a prompt that nearly fills the context, stopping at the first size that fails
// or decodes too slowly. The generation and the token count are handed in, so the
// level rules can be driven by scripted measurements.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <llama.h>

#include "benchmark/canonical_prompt_text.hpp"
#include "benchmark/inference/timed_generation.hpp"
#include "benchmark/run_result.hpp"
#include "common/error.hpp"

namespace corvalite::inference {

/// Context sizes of the sweep, in the order tried.
inline constexpr std::uint32_t kSweepContextSizes[] = {2048, 4096, 8192, 16384, 32768};
/// Tokens of each context left free for generation.
inline constexpr std::uint32_t kSweepContextReserve = 64;
/// Tokens generated per level.
inline constexpr std::size_t kSweepGenerateTokens = 32;
/// Most tokenizer measurements while a level's prompt is sized.
inline constexpr int kSweepMaxMeasurements = 6;
/// Fewest items of the first build (d = 256 gives 512 items) and of a shrunk build (d = 128).
inline constexpr std::size_t kSweepMinHalfItems = 256;
inline constexpr std::size_t kSweepMinShrunkHalfItems = 128;

/// Runs one level's generation: context size, prompt, tokens to generate, prompt cut.
using SweepGenerate = std::function<Result<GenerationTiming>(std::uint32_t context_tokens, const std::string& prompt,
                                                             std::size_t n_generate, std::size_t max_prompt_tokens)>;

/// The level prompt holding `items` filler items "token{j mod 4096} ".
std::string context_sweep_prompt(std::size_t items);

/// The error of a level that decoded below the threshold:
/// "decode instability at context {} (decode {} tok/s < {} tok/s threshold)", rates with two decimals.
std::string sweep_instability(std::uint32_t context_tokens, double rate, double threshold);

/// max(0.3 x baseline, 1.0) tokens per second.
double context_sweep_threshold(double baseline_decode_tok_s);

/// The sweep over the five sizes with the given token counter and generation.
benchmark::ContextSweepResult run_context_sweep_with(const benchmark::TokenCounter& count_tokens,
                                                     const SweepGenerate& generate, double baseline_decode_tok_s);

/// The sweep on a loaded model; `baseline_decode_tok_s` is the pass's decode median. The
/// generations' progress lines go to `out`.
benchmark::ContextSweepResult run_context_sweep(llama_model* model, double baseline_decode_tok_s, console::Output& out);

}  // namespace corvalite::inference
