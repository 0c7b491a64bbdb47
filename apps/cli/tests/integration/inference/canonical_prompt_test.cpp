/*
 * Checks how build_canonical_prompt pads a canonical task, wrapped by wrap_canonical_task, with
 * calibration_filler items until its token count reaches a prefill target, using a fixture that
 * loads the tiny test model and counts tokens with its vocabulary. The padding is expected to be
 * one step of max(2 × deficit, 256) filler items appended to the wrapped task. A task already at
 * its target, or one whose token limit leaves too little room, comes back wrapped and unpadded. A
 * prompt the tokenizer refuses comes back as an error.
 */
#include "benchmark/inference/canonical_prompt.hpp"

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/canonical_prompt_text.hpp"
#include "benchmark/inference/tokenize.hpp"
#include "tiny_model.hpp"

namespace corvalite::inference {
namespace {

using benchmark::calibration_filler;
using benchmark::wrap_canonical_task;

// The test models carry the real SentencePiece vocabulary, so these counts are the
// canonical model's.
class CanonicalPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = corvalite::testing::load_test_model(CORVALITE_TINY_MODEL);
        ASSERT_TRUE(model_);
    }
    std::size_t tokens_of(const std::string& text) {
        auto tokens = tokenize_text(llama_model_get_vocab(model_.get()), text);
        // A tokenizer failure marks the test failed but still returns 0, so the caller carries on
        // with a count it can compare.
        EXPECT_TRUE(tokens);
        return tokens ? tokens->size() : 0;
    }
    llama_model_ptr model_;
};

TEST_F(CanonicalPrompt, PadsEachCanonicalTaskPastItsTarget) {
    struct Targets {
        std::size_t prefill_target, token_limit;
    };
    // Two target pairs are tried: 1024/2048, and the reduced 384/768 range that compatibility runs
    // use.
    for (const Targets t : {Targets{1024, 2048}, Targets{384, 768}}) {
        for (std::string_view task : benchmark::kCanonicalPrompts) {
            SCOPED_TRACE(std::string(task) + " / " + std::to_string(t.prefill_target));
            const std::string wrapped = wrap_canonical_task(task);
            const std::size_t n0 = tokens_of(wrapped);
            // Precondition for the padding check: the wrapped task must start below the target, or
            // no filler would be expected and the equality below would not hold.
            ASSERT_LT(n0, t.prefill_target);
            auto prompt = build_canonical_prompt(model_.get(), task, t.prefill_target, t.token_limit);
            ASSERT_TRUE(prompt) << prompt.error().message();
            // One step of 2 x deficit items is enough with the real vocabulary.
            const std::size_t items = std::max<std::size_t>(2 * (t.prefill_target - n0), 256);
            EXPECT_EQ(*prompt, wrapped + calibration_filler(0, items));
            EXPECT_GE(tokens_of(*prompt), t.prefill_target);
            // A second call with the same arguments must give the same text, so the padding is
            // deterministic.
            EXPECT_EQ(build_canonical_prompt(model_.get(), task, t.prefill_target, t.token_limit).value(), *prompt);
        }
    }
}

TEST_F(CanonicalPrompt, SmallDeficitAppends256Items) {
    const std::string task(benchmark::kCanonicalPrompts[2]);
    const std::size_t n0 = tokens_of(wrap_canonical_task(task));
    // A target only 10 tokens above the wrapped task gives 2 × 10 = 20 items, which is below the
    // floor, so exactly 256 items are expected.
    auto prompt = build_canonical_prompt(model_.get(), task, n0 + 10, 2048);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(*prompt, wrap_canonical_task(task) + calibration_filler(0, 256));
}

TEST_F(CanonicalPrompt, LongEnoughTaskGetsNoCalibrationHeader) {
    const std::string task(benchmark::kCanonicalPrompts[0]);
    const std::size_t n0 = tokens_of(wrap_canonical_task(task));
    // The first pair sets the target equal to n0, so there is no deficit. The second keeps the
    // target at 1024, which the task does not reach, but caps the limit at n0 + 64, and this also
    // yields no filler.
    for (auto [target, limit] : {std::pair<std::size_t, std::size_t>{n0, 2048}, {1024, n0 + 64}}) {
        auto prompt = build_canonical_prompt(model_.get(), task, target, limit);
        ASSERT_TRUE(prompt);
        EXPECT_EQ(*prompt, wrap_canonical_task(task));
    }
}

TEST_F(CanonicalPrompt, TokenizerFailureIsReported) {
    // The three-byte task holds a NUL byte between 'a' and 'b'; the expected message shows that
    // this tokenizer failure is reported rather than padded around.
    auto prompt = build_canonical_prompt(model_.get(), std::string("a\0b", 3), 1024, 2048);
    ASSERT_FALSE(prompt);
    EXPECT_EQ(prompt.error().message(), "Failed to tokenize canonical prompt for stable prefill sizing");
}

}  // namespace
}  // namespace corvalite::inference
