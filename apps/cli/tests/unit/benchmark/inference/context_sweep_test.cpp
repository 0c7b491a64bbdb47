/*
 * Tests the context sweep, which runs generation at context sizes from 2048 doubling up to 32768
 * and stops at the first level that fails or decodes slower than a threshold taken from the rate
 * passed in. run_context_sweep_with receives a token counter and a generation callback, both
 * scripted here, and the scripted generator records each context size and prompt-token limit it is
 * asked for. The tests also pin the threshold rule, the recommendation taken from the largest
 * verified size, how the prompt shrinks when the tokenizer reports too many tokens, and the filler
 * prompt's exact text.
 */
#include "benchmark/inference/context_sweep.hpp"

#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace corvalite::inference {
namespace {

using benchmark::ContextSweepLevel;
using benchmark::ContextSweepResult;
using benchmark::sweep_level_status_text;
using benchmark::SweepLevelStatus;

// Counts the filler items of a level prompt ("token{j} " each).
std::size_t items_in(const std::string& prompt) {
    // The header and task lines of the prompt contain no "token", so this count equals the number
    // of filler items.
    std::size_t n = 0;
    // Each search resumes one character past the last hit, so every occurrence is counted exactly
    // once.
    for (std::size_t at = prompt.find("token"); at != std::string::npos; at = prompt.find("token", at + 1)) ++n;
    return n;
}

// Every prompt fits, so each level is measured once; the tokenizer counts one token per item.
const benchmark::TokenCounter kFits = [](const std::string& p) -> Result<std::size_t> { return items_in(p) / 4; };

// A generation whose decode rate per context size is scripted; a size without a rate fails.
struct ScriptedGeneration {
    // Decode rate in tokens per second for each context size that should succeed; a size missing
    // from the map makes the call fail.
    std::map<std::uint32_t, double> rates;
    // Context sizes in the order the sweep requested them.
    std::vector<std::uint32_t> sizes;
    // Prompt-token limits, in the same order as sizes.
    std::vector<std::size_t> limits;

    // The callback captures this, so the ScriptedGeneration must outlive every call made through
    // it.
    SweepGenerate generate() {
        return
            [this](std::uint32_t c, const std::string&, std::size_t n, std::size_t limit) -> Result<GenerationTiming> {
                // Every level asks for 32 generated tokens.
                EXPECT_EQ(n, 32u);
                sizes.push_back(c);
                limits.push_back(limit);
                if (!rates.count(c)) return Error("Failed to create context");
                GenerationTiming t;
                // Reports ten tokens fewer than the limit, e.g. 1984 - 10 = 1974 at context 2048,
                // which the level then records as its prompt tokens.
                t.prompt_tokens = limit - 10;
                t.prefill_seconds = 0.25;
                t.generated_tokens = 32;
                // Dividing 32 tokens by the scripted rate gives a decode time from which the rate
                // comes back exactly, e.g. 32 / (32 / 40) = 40 tok/s.
                t.decode_seconds = 32.0 / rates.at(c);
                t.ttft_ms = 7.5;
                return t;
            };
    }
};

// A rate of 50 gives a threshold of 15, and the threshold does not fall below 1, as both 2.0 and
// 0.0 give 1.0.
TEST(ContextSweep, Threshold) {
    EXPECT_EQ(context_sweep_threshold(2.0), 1.0);
    EXPECT_DOUBLE_EQ(context_sweep_threshold(50.0), 15.0);
    EXPECT_EQ(context_sweep_threshold(0.0), 1.0);
}

TEST(ContextSweep, StopsAtTheFirstFailingSize) {
    ScriptedGeneration gen{{{2048, 40}, {4096, 40}, {8192, 30}, {16384, 20}}, {}, {}};
    const ContextSweepResult r = run_context_sweep_with(kFits, gen.generate(), 50.0);
    EXPECT_EQ(r.methodology_version, "v1");
    // 32768 has no scripted rate, so the sweep ends after this fifth request.
    EXPECT_EQ(gen.sizes, (std::vector<std::uint32_t>{2048, 4096, 8192, 16384, 32768}));
    // Each limit is the context size less 64, e.g. 2048 - 64 = 1984 and 32768 - 64 = 32704.
    EXPECT_EQ(gen.limits, (std::vector<std::size_t>{1984, 4032, 8128, 16320, 32704}));
    ASSERT_EQ(r.levels.size(), 5u);
    // The prefill time of 0.25 s is recorded as 250.0, and the first-token time of 7.5 passes
    // through unchanged.
    EXPECT_EQ(r.levels[0], (ContextSweepLevel{2048, SweepLevelStatus::Verified, 1974, 40.0, 250.0, 7.5, std::nullopt}));
    // A level whose generation failed keeps only its size, its status and the error message.
    EXPECT_EQ(r.levels[4], (ContextSweepLevel{32768, SweepLevelStatus::Failed, std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, "Failed to create context"}));
    EXPECT_EQ(r.max_verified_context_tokens, 16384u);
    // The recommendation is 80 percent of the largest verified size, rounded down: 16384 * 0.8 =
    // 13107.2 gives 13107.
    EXPECT_EQ(r.recommended_context_tokens, 13107u);
}

TEST(ContextSweep, AllSizesVerified) {
    ScriptedGeneration gen{{{2048, 9}, {4096, 9}, {8192, 9}, {16384, 9}, {32768, 9}}, {}, {}};
    // A rate of 9 clears the threshold of 1.0 at every size, so nothing stops the sweep early.
    const ContextSweepResult r = run_context_sweep_with(kFits, gen.generate(), 2.0);  // threshold 1.0
    ASSERT_EQ(r.levels.size(), 5u);
    for (const auto& level : r.levels) EXPECT_EQ(sweep_level_status_text(level.status), "verified");
    EXPECT_EQ(r.max_verified_context_tokens, 32768u);
    // 32768 * 0.8 = 26214.4, rounded down.
    EXPECT_EQ(r.recommended_context_tokens, 26214u);
}

TEST(ContextSweep, FailureAtTheFirstSizeVerifiesNothing) {
    // An empty rate map makes the very first size fail.
    ScriptedGeneration gen;
    const ContextSweepResult r = run_context_sweep_with(kFits, gen.generate(), 50.0);
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(sweep_level_status_text(r.levels[0].status), "failed");
    // With no verified level, both results stay empty.
    EXPECT_FALSE(r.max_verified_context_tokens);
    EXPECT_FALSE(r.recommended_context_tokens);
}

TEST(ContextSweep, ASlowLevelFailsWithItsMeasurements) {
    // Threshold 15: a rate of exactly 15 passes, 9 does not.
    ScriptedGeneration gen{{{2048, 15}, {4096, 9}, {8192, 40}}, {}, {}};
    const ContextSweepResult r = run_context_sweep_with(kFits, gen.generate(), 50.0);
    // The slow level ends the sweep, so 8192 is never tried despite its rate of 40.
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_EQ(sweep_level_status_text(r.levels[0].status), "verified");
    // A level that is too slow keeps its measurements, among them 4032 - 10 = 4022 prompt tokens,
    // and its error names both the measured rate and the threshold.
    EXPECT_EQ(r.levels[1], (ContextSweepLevel{4096, SweepLevelStatus::Failed, 4022, 9.0, 250.0, 7.5,
                                              "decode instability at context 4096 (decode 9.00 tok/s < 15.00 tok/s "
                                              "threshold)"}));
    EXPECT_EQ(r.max_verified_context_tokens, 2048u);
    // 2048 * 0.8 = 1638.4, rounded down.
    EXPECT_EQ(r.recommended_context_tokens, 1638u);
}

TEST(ContextSweep, ALongPromptShrinksSixTimesThenOnceMoreUnmeasured) {
    std::vector<std::size_t> measured;
    // Reports a million tokens for any prompt, so no built prompt ever fits and the sweep keeps
    // shrinking it.
    const benchmark::TokenCounter too_long = [&](const std::string& p) -> Result<std::size_t> {
        measured.push_back(items_in(p));
        return std::size_t{1000000};
    };
    std::vector<std::size_t> generated;
    const SweepGenerate fail = [&](std::uint32_t, const std::string& p, std::size_t,
                                   std::size_t) -> Result<GenerationTiming> {
        generated.push_back(items_in(p));
        return Error("Failed to decode prompt");
    };
    run_context_sweep_with(too_long, fail, 10.0);
    // d = 1024, 819, 655, 524, 419, 335, then 268 for the unmeasured build.
    EXPECT_EQ(measured, (std::vector<std::size_t>{2048, 1638, 1310, 1048, 838, 670}));
    // The seventh prompt, 2 * 268 = 536 items, goes to generation without being counted; its
    // failure ends the sweep, so generation runs only once.
    EXPECT_EQ(generated, std::vector<std::size_t>{536});
}

TEST(ContextSweep, ATokenizerFailureKeepsThePromptAsBuilt) {
    // A tokenizer error does not end the sweep; the prompt is used as built.
    const benchmark::TokenCounter broken = [](const std::string&) -> Result<std::size_t> {
        return Error("Failed to tokenize prompt");
    };
    std::vector<std::size_t> generated;
    const SweepGenerate fail = [&](std::uint32_t, const std::string& p, std::size_t,
                                   std::size_t) -> Result<GenerationTiming> {
        generated.push_back(items_in(p));
        return Error("Failed to decode prompt");
    };
    run_context_sweep_with(broken, fail, 10.0);
    // The prompt keeps all 2048 items, with no shrinking.
    EXPECT_EQ(generated, std::vector<std::size_t>{2048});
}

TEST(ContextSweep, PromptTextAndFillerNumbering) {
    // Items are numbered from zero and each is followed by a space, so the last one leaves a space
    // before the blank line.
    EXPECT_EQ(context_sweep_prompt(3),
              "System: Deterministic context sweep for Corvalite compatibility evidence.\nContext dump:\n"
              "token0 token1 token2 \n\nTask: Summarize the context in 5 short bullet points.");
    const std::string wrapped = context_sweep_prompt(4098);
    // Filler numbering wraps after token4095, so items 4097 and 4098 start again at token0.
    EXPECT_NE(wrapped.find("token4094 token4095 token0 token1 \n\nTask:"), std::string::npos);
}

}  // namespace
}  // namespace corvalite::inference
