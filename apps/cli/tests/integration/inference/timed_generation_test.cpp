/*
 * Exercises run_timed_generation on the tiny test model. It tokenizes a prompt, optionally cuts it
 * to a token limit, feeds it to a fresh context in steps of at most 512 tokens, and then generates
 * a fixed number of tokens while writing progress to an output sink. The fixture loads the model
 * for each test and resets a RecordingOutput before every run, so the printed text and flush count
 * belong to that run alone. Prompts made of repeated "hello" give exact token counts, which the
 * batch-split, cut and context-overflow tests rely on.
 */
#include "benchmark/inference/timed_generation.hpp"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmark/inference/tokenize.hpp"
#include "tiny_model.hpp"

namespace corvalite::inference {
namespace {

using corvalite::testing::context_params;
using corvalite::testing::load_test_model;
using corvalite::testing::RecordingOutput;

// "hello" is one token of the vocabulary, so k words plus the start token are k + 1 tokens.
std::string words(std::size_t k) {
    // For example, k = 3 gives "hello hello hello", and k = 0 gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < k; ++i) text += i ? " hello" : "hello";
    return text;
}

class TimedGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = load_test_model(CORVALITE_TINY_MODEL);
        ASSERT_TRUE(model_) << "tiny test model missing: " << CORVALITE_TINY_MODEL;
    }
    std::size_t token_count(const std::string& text) {
        auto tokens = tokenize_text(llama_model_get_vocab(model_.get()), text);
        return tokens ? tokens->size() : 0;
    }
    /// One generation, with what it reports kept in `output_`.
    Result<GenerationTiming> run(const std::string& prompt, std::size_t n_generate, std::size_t max_prompt_tokens,
                                 uint32_t n_ctx = 2048) {
        // Replacing the recorder clears the text and flushes left by an earlier run in the same
        // test.
        output_ = RecordingOutput();
        return run_timed_generation(model_.get(), context_params(n_ctx), {prompt, n_generate, max_prompt_tokens},
                                    output_);
    }
    llama_model_ptr model_;
    RecordingOutput output_;
};

TEST_F(TimedGeneration, PrefillOnlyGeneratesNothingAndPrintsOnlyTheCarriageReturn) {
    // 99 words plus the start token make 100 prompt tokens; n_generate 0 asks for prefill only,
    // and max_prompt_tokens 0 means no cut.
    Result<GenerationTiming> t = run(words(99), 0, 0);
    ASSERT_TRUE(t) << t.error().message();
    EXPECT_EQ(output_.out_text(), "\r");
    EXPECT_EQ(t->prompt_tokens, 100u);
    EXPECT_EQ(t->generated_tokens, 0u);
    // With no token generated there is no first-token time, so it stays exactly zero.
    EXPECT_EQ(t->ttft_ms, 0.0);
    EXPECT_GT(t->prefill_seconds, 0.0);
    EXPECT_GE(t->decode_seconds, 0.0);
    // A prefill-only run should spend almost nothing decoding, so decode time is bounded by the
    // prefill time plus half a second.
    EXPECT_LT(t->decode_seconds, t->prefill_seconds + 0.5);
}

TEST_F(TimedGeneration, FeedsALongPromptInStepsOf512) {
    // 1300 tokens split as 512 + 512 + 276, which the batch check below expects.
    ASSERT_EQ(token_count(words(1299)), 1300u);
    auto t = run(words(1299), 1, 0);
    ASSERT_TRUE(t) << t.error().message();
    EXPECT_EQ(t->prompt_tokens, 1300u);
    EXPECT_EQ(t->prefill_batches, (std::vector<std::size_t>{512, 512, 276}));
    EXPECT_EQ(t->generated_tokens, 1u);
    EXPECT_GT(t->ttft_ms, 0.0);
}

TEST_F(TimedGeneration, CutKeepsTheHeadOfThePrompt) {
    ASSERT_EQ(token_count(words(999)), 1000u);
    // A limit of 768 keeps the first 768 of the 1000 tokens, fed as 512 + 256.
    auto cut = run(words(999), 0, 768);
    ASSERT_TRUE(cut) << cut.error().message();
    EXPECT_EQ(cut->prompt_tokens, 768u);
    EXPECT_EQ(cut->prefill_batches, (std::vector<std::size_t>{512, 256}));

    // A limit of 0 and a limit above the prompt's length both leave all 1000 tokens.
    auto whole = run(words(999), 0, 0);
    ASSERT_TRUE(whole) << whole.error().message();
    EXPECT_EQ(whole->prompt_tokens, 1000u);

    auto limit_above = run(words(999), 0, 2048);
    ASSERT_TRUE(limit_above);
    EXPECT_EQ(limit_above->prompt_tokens, 1000u);
}

TEST_F(TimedGeneration, GeneratesTheRequestedCountWithProgressEvery50Tokens) {
    Result<GenerationTiming> t = run("Explain what VRAM is.", 256, 0);
    ASSERT_TRUE(t) << t.error().message();
    EXPECT_EQ(t->generated_tokens, 256u);
    EXPECT_GT(t->ttft_ms, 0.0);
    // The test expects the decode span, in milliseconds, to exceed the time to the first token.
    EXPECT_GT(t->decode_seconds * 1000.0, t->ttft_ms);
    // One progress line per 50 tokens: 256 tokens give lines at 50, 100, 150, 200 and 250, each
    // starting with a carriage return, the count padded to three characters, and one final
    // carriage return after them.
    const std::regex shape(
        "\r  \\[ 50t @ [ ]*[0-9]+\\.[0-9]t/s\\]"
        "\r  \\[100t @ [ ]*[0-9]+\\.[0-9]t/s\\]"
        "\r  \\[150t @ [ ]*[0-9]+\\.[0-9]t/s\\]"
        "\r  \\[200t @ [ ]*[0-9]+\\.[0-9]t/s\\]"
        "\r  \\[250t @ [ ]*[0-9]+\\.[0-9]t/s\\]"
        "\r");
    EXPECT_TRUE(std::regex_match(output_.out_text(), shape)) << output_.out_text();
    // Five flushes match the five progress lines.
    EXPECT_EQ(output_.flushes(), 5);  // each progress line is handed on as it is written
}

TEST_F(TimedGeneration, ShortGenerationPrintsNoProgressLine) {
    // 32 tokens never reach the first 50-token mark, so only the closing carriage return is
    // printed.
    Result<GenerationTiming> t = run("Hello", 32, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->generated_tokens, 32u);
    EXPECT_EQ(output_.out_text(), "\r");
}

TEST_F(TimedGeneration, EachCallStartsFromAnEmptyContext) {
    // Each call fills most of a 256-token context; a context kept from the first call
    // would have no room left for the second.
    const std::string prompt = words(179);
    // Each call uses 180 prompt tokens plus 64 generated, 244 of the 256 slots, so a second call
    // only fits if the context is cleared.
    for (int call = 0; call < 2; ++call) {
        auto t = run(prompt, 64, 0, 256);
        ASSERT_TRUE(t) << "call " << call << ": " << t.error().message();
        EXPECT_EQ(t->prompt_tokens, 180u);
        // 180 tokens fit within one 512-token step.
        EXPECT_EQ(t->prefill_batches, std::vector<std::size_t>{180});
        EXPECT_EQ(t->generated_tokens, 64u);
    }
}

TEST_F(TimedGeneration, FailuresNameTheStepThatFailed) {
    // Larger than the context: refused whether the step is above the batch size or not.
    for (uint32_t n_ctx : {256u, 512u}) {
        // n_ctx + 43 words give n_ctx + 44 tokens: 300 for the 256-token context and 556 for the
        // 512-token one.
        auto no_room_for_prompt = run(words(n_ctx + 43), 0, 0, n_ctx);
        ASSERT_FALSE(no_room_for_prompt) << n_ctx;
        EXPECT_EQ(no_room_for_prompt.error().message(), "Failed to decode prompt");
    }

    // A 200-token prompt fits in 256, but 100 more tokens would need 300 slots, so prefill
    // succeeds and generation fails.
    Result<GenerationTiming> no_room_for_tokens = run(words(199), 100, 0, 256);
    ASSERT_FALSE(no_room_for_tokens);
    EXPECT_EQ(no_room_for_tokens.error().message(), "Failed to decode token");

    // The 12-byte prompt has a NUL between "before" and "after", and tokenizing it fails.
    auto nul = run(std::string("before\0after", 12), 0, 0);
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().message(), "Failed to tokenize prompt");

    llama_context_params bad = context_params(256);
    // Zero batch sizes make context creation fail, so the error names that step rather than a
    // decode.
    bad.n_batch = 0;
    bad.n_ubatch = 0;
    auto no_context =
        run_timed_generation(model_.get(), bad, {.prompt = "Hello", .n_generate = 0, .max_prompt_tokens = 0}, output_);
    ASSERT_FALSE(no_context);
    EXPECT_EQ(no_context.error().message(), "Failed to create context");
}

// The second model's first greedy choice is an end-of-generation token; the run must still produce
// all 256 tokens and not stop there.
TEST(TimedGenerationEog, KeepsGeneratingPastTheEndOfGenerationToken) {
    llama_model_ptr model = load_test_model(CORVALITE_TINY_EOG_MODEL);
    ASSERT_TRUE(model);
    const llama_vocab* vocab = llama_model_get_vocab(model.get());

    // The model's greedy choice after the prompt is its end-of-generation token.
    {
        auto tokens = tokenize_text(vocab, "Hello there");
        ASSERT_TRUE(tokens);
        llama_context_ptr ctx(llama_init_from_model(model.get(), context_params(512)));
        ASSERT_NE(ctx, nullptr);
        // The whole prompt is decoded in one batch, and sampling at index -1 reads the logits of
        // its last position.
        ASSERT_EQ(llama_decode(ctx.get(), llama_batch_get_one(tokens->data(), static_cast<int32_t>(tokens->size()))),
                  0);
        llama_sampler_ptr greedy(llama_sampler_init_greedy());
        EXPECT_TRUE(llama_vocab_is_eog(vocab, llama_sampler_sample(greedy.get(), ctx.get(), -1)));
    }

    RecordingOutput out;
    Result<GenerationTiming> t = run_timed_generation(
        model.get(), context_params(512), {.prompt = "Hello there", .n_generate = 256, .max_prompt_tokens = 0}, out);
    ASSERT_TRUE(t) << t.error().message();
    EXPECT_EQ(t->generated_tokens, 256u);
}

}  // namespace
}  // namespace corvalite::inference
