#pragma once
// The texts of the canonical prompt and the sizing loop that pads a task with
// deterministic calibration filler until it reaches its prefill target. The token
// counter is passed in, so the loop is the same for the real vocabulary and for tests.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::benchmark {

/// Outermost message when the tokenizer fails while a prompt is sized.
inline constexpr std::string_view kCanonicalPromptTokenizeError =
    "Failed to tokenize canonical prompt for stable prefill sizing";
/// Header that opens each block of calibration filler (45 bytes).
inline constexpr std::string_view kCalibrationHeader = "\n\nDeterministic prefill calibration context:\n";
/// Most filler steps before the prompt is returned unmeasured.
inline constexpr std::uint32_t kMaxFillerSteps = 16;
/// Tokens of the limit kept free for generation.
inline constexpr std::size_t kPromptLimitReserve = 64;
/// Fewest filler items one step appends.
inline constexpr std::size_t kMinFillerItems = 256;

/// Counts the tokens of a text the way the timed generation tokenizes it.
using TokenCounter = std::function<Result<std::size_t>(const std::string&)>;

/// The context sentence written twice, joined by one line feed.
std::string canonical_context_block();

/// The system text and context around a task, before any filler.
std::string wrap_canonical_task(std::string_view task);

/// One filler step: the header and `items` entries "prefill{step}_{i} ".
std::string calibration_filler(std::uint32_t step, std::size_t items);

/// The task wrapped and padded until it has at least `prefill_target` tokens or reaches
/// `token_limit` - 64, after at most 16 filler steps. Not cut: the generation cuts.
Result<std::string> build_canonical_prompt_with(const TokenCounter& count_tokens, std::string_view task,
                                                std::size_t prefill_target, std::size_t token_limit);

}  // namespace corvalite::benchmark
