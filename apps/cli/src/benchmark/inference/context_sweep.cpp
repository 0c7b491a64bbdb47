/*
 * Measures how large a context the model decodes steadily. For each size in order, a prompt of
 * numbered filler is shrunk to fit, one short generation runs, and its decode rate is checked
 * against a floor derived from the pass's baseline. The first size that errors or decodes too
 * slowly is recorded as Failed with its reason and ends the sweep, and the verified sizes before
 * it give the maximum and an 80% recommendation. run_context_sweep_with holds every level rule
 * over an injected counter and generator; run_context_sweep only supplies the model's tokenizer
 * and a fresh context for each size.
 */
#include "benchmark/inference/context_sweep.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/tokenize.hpp"
#include "benchmark/pass_rules.hpp"
#include "common/number_text.hpp"

namespace corvalite::inference {
namespace {

// Item numbers repeat after 4096, so each item's text stays short however many items there are.
constexpr std::size_t kFillerNumberWrap = 4096;
constexpr double kThresholdFactor = 0.3;
constexpr double kThresholdFloor = 1.0;
constexpr double kRecommendedFactor = 0.8;

// Shrinks the prompt until the tokenizer counts no more than `limit`, measuring at most
// six times; a prompt still too long after the last measurement is shrunk once more and
// left to the generation's cut.
std::string sized_level_prompt(const benchmark::TokenCounter& count_tokens, std::size_t context, std::size_t limit) {
    // The first build uses as many items as the context has tokens, so 2048 gives 1024 halves and
    // 2048 items. The 256-half minimum only lifts contexts below 512.
    std::size_t half = std::max(context / 2, kSweepMinHalfItems);
    std::string prompt = context_sweep_prompt(2 * half);
    for (int measured = 0; measured < kSweepMaxMeasurements; ++measured) {
        Result<std::size_t> n = count_tokens(prompt);
        if (!n || *n <= limit) break;
        // Each shrink keeps 80% of the half, rounded down (1024, 819, 655...), never below 128. A
        // failing count ends the sizing with the current prompt.
        half = std::max(half * 8 / 10, kSweepMinShrunkHalfItems);
        prompt = context_sweep_prompt(2 * half);
    }
    return prompt;
}

std::uint32_t recommended_size(std::uint32_t verified) {
    // Rounds down 80% of the largest verified size, so 32768 gives 26214. The clamp keeps the cast
    // in range.
    const double r = std::floor(kRecommendedFactor * static_cast<double>(verified));
    return static_cast<std::uint32_t>(std::clamp(r, 0.0, double(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

std::string context_sweep_prompt(std::size_t items) {
    std::string filler;
    // The reserve assumes about ten bytes per item.
    filler.reserve(items * 10);
    for (std::size_t j = 0; j < items; ++j) {
        // Yields "token0 token1 ... token4095 token0 ..." for large counts.
        filler += fmt::format("token{} ", j % kFillerNumberWrap);
    }
    return "System: Deterministic context sweep for Corvalite compatibility evidence.\nContext dump:\n" + filler +
           "\n\nTask: Summarize the context in 5 short bullet points.";
}

std::string sweep_instability(std::uint32_t context_tokens, double rate, double threshold) {
    return fmt::format("decode instability at context {} (decode {} tok/s < {} tok/s threshold)", context_tokens,
                       two_decimals(rate), two_decimals(threshold));
}

// A 20 tok/s baseline gives 6 tok/s. A 2 tok/s baseline gives 0.6, which is raised to the floor of
// 1.0.
double context_sweep_threshold(double baseline_decode_tok_s) {
    return std::fmax(kThresholdFactor * baseline_decode_tok_s, kThresholdFloor);
}

benchmark::ContextSweepResult run_context_sweep_with(const benchmark::TokenCounter& count_tokens,
                                                     const SweepGenerate& generate, double baseline_decode_tok_s) {
    const double threshold = context_sweep_threshold(baseline_decode_tok_s);
    benchmark::ContextSweepResult result;
    result.methodology_version = std::string(benchmark::kContextSweepMethodologyVersion);
    std::optional<std::uint32_t> largest_verified;

    for (const std::uint32_t c : kSweepContextSizes) {
        // 64 tokens stay free for generation, so 2048 allows a 1984-token prompt. A size below 64
        // would get a limit of 0.
        const std::size_t limit = c >= kSweepContextReserve ? c - kSweepContextReserve : 0;
        const std::string prompt = sized_level_prompt(count_tokens, c, limit);
        // The same limit is passed as the prompt cut, so a prompt that sizing could not bring
        // under the limit is trimmed by the generation.
        Result<GenerationTiming> g = generate(c, prompt, kSweepGenerateTokens, limit);

        benchmark::ContextSweepLevel level;
        level.context_tokens = c;
        // A generation error records this size as Failed with the error text, and no larger size
        // is tried.
        if (!g) {
            level.status = benchmark::SweepLevelStatus::Failed;
            level.error = g.error().message();
            result.levels.push_back(std::move(level));
            break;
        }
        const double rate = benchmark::rate_per_second(static_cast<double>(g->generated_tokens), g->decode_seconds);
        // The prompt token count saturates at the uint32 maximum instead of wrapping.
        level.prompt_tokens = static_cast<std::uint32_t>(
            std::min<std::size_t>(g->prompt_tokens, std::numeric_limits<std::uint32_t>::max()));
        level.decode_tok_s = rate;
        level.prefill_ms = g->prefill_seconds * 1000.0;
        level.ttft_ms = g->ttft_ms;
        // The comparison is strict, so a rate exactly at the threshold counts as verified.
        if (threshold > rate) {
            level.status = benchmark::SweepLevelStatus::Failed;
            level.error = sweep_instability(c, rate, threshold);
            result.levels.push_back(std::move(level));
            break;
        }
        level.status = benchmark::SweepLevelStatus::Verified;
        // Sizes are tried in increasing order, so the last verified one is the largest.
        largest_verified = c;
        result.levels.push_back(std::move(level));
    }
    // If the first size fails, the maximum and recommended fields keep their defaults.
    if (largest_verified) {
        result.max_verified_context_tokens = *largest_verified;
        result.recommended_context_tokens = recommended_size(*largest_verified);
    }
    return result;
}

benchmark::ContextSweepResult run_context_sweep(llama_model* model, double baseline_decode_tok_s,
                                                console::Output& out) {
    const llama_vocab* vocab = llama_model_get_vocab(model);
    const benchmark::TokenCounter count = [vocab](const std::string& text) -> Result<std::size_t> {
        Result<std::vector<llama_token>> tokens = tokenize_text(vocab, text);
        if (!tokens) return tokens.error();
        return tokens->size();
    };
    // Each level gets a fresh context built from the library defaults, with only n_ctx changed to
    // the level's size.
    const SweepGenerate generate = [model, &out](std::uint32_t context_tokens, const std::string& prompt,
                                                 std::size_t n_generate, std::size_t max_prompt_tokens) {
        llama_context_params params = llama_context_default_params();
        params.n_ctx = context_tokens;
        return run_timed_generation(model, params, {prompt, n_generate, max_prompt_tokens}, out);
    };
    return run_context_sweep_with(count, generate, baseline_decode_tok_s);
}

}  // namespace corvalite::inference
