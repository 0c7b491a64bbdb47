/*
 * Builds the canonical prompt: a fixed system preamble, the context sentence twice, then the task.
 * It then appends numbered filler blocks and recounts tokens with the caller's counter after each
 * block. It stops when the prompt meets its prefill target, nears the token limit or runs out of
 * steps.
 */
#include "benchmark/canonical_prompt_text.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace corvalite::benchmark {
namespace {

constexpr std::string_view kContextSentence =
    "Corvalite canonical context v1.1. Measure prefill, decode throughput, and time-to-first-token with "
    "deterministic prompts.";

}  // namespace

std::string canonical_context_block() { return std::string(kContextSentence) + "\n" + std::string(kContextSentence); }

std::string wrap_canonical_task(std::string_view task) {
    return fmt::format(
        "System: You are an assistant used for deterministic benchmark evaluation.\n"
        "Keep responses concise and factual.\n\nContext:\n{}\n\nTask:\n{}",
        canonical_context_block(), task);
}

// Items carry both step and index, so a later block never repeats the text of an earlier one.
std::string calibration_filler(std::uint32_t step, std::size_t items) {
    std::string out(kCalibrationHeader);
    auto it = std::back_inserter(out);
    for (std::size_t i = 0; i < items; ++i) {
        fmt::format_to(it, "prefill{}_{} ", step, i);
    }
    return out;
}

Result<std::string> build_canonical_prompt_with(const TokenCounter& count_tokens, std::string_view task,
                                                std::size_t prefill_target, std::size_t token_limit) {
    std::string prompt = wrap_canonical_task(task);
    // Callers pass limits far above the reserve; a smaller one means "no room", not a wrap-around.
    const std::size_t size_limit = token_limit > kPromptLimitReserve ? token_limit - kPromptLimitReserve : 0;
    for (std::uint32_t step = 0; step < kMaxFillerSteps; ++step) {
        Result<std::size_t> n = count_tokens(prompt);
        if (!n) {
            return Error(std::string(kCanonicalPromptTokenizeError), n.error());
        }
        // One step can overshoot, so a returned prompt may exceed size_limit; only further growth
        // stops here.
        if (*n >= prefill_target || *n >= size_limit) {
            return prompt;
        }
        const std::size_t deficit = prefill_target - *n;
        // Example: target 1000 with 600 counted gives deficit 400, so 800 items are added; with
        // 900 counted the deficit of 100 is raised to the 256-item minimum.
        prompt += calibration_filler(step, std::max(2 * deficit, kMinFillerItems));
    }
    // After the 16th step the prompt is returned without a final count, so it may still fall short
    // of the target.
    return prompt;
}

}  // namespace corvalite::benchmark
