/*
 * Unit tests for the canonical benchmark prompt: its fixed wrapping text, the calibration filler
 * format, and how build_canonical_prompt_with appends filler until a scripted token counter
 * reports enough tokens, stops after sixteen steps, or wraps a tokenizer error in its own message.
 */
#include "benchmark/canonical_prompt_text.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvalite::benchmark {
namespace {

// Overlapping matches count too, because each search restarts one past the last hit.
std::size_t occurrences(const std::string& text, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// A counter that answers a scripted token count per call (the last one repeats) and
// records how often it was asked.
struct ScriptedCounter {
    std::vector<std::size_t> counts;
    std::size_t calls = 0;
    TokenCounter fn() {
        return [this](const std::string&) -> Result<std::size_t> {
            // calls++ yields the old count, so the first call reads counts[0]; past the end the
            // last entry repeats. counts must not be empty.
            const std::size_t i = std::min(calls++, counts.size() - 1);
            return counts[i];
        };
    }
};

TEST(CanonicalPromptText, WrapsTheTaskInTheFixedSystemText) {
    const std::string sentence =
        "Corvalite canonical context v1.1. Measure prefill, decode throughput, and time-to-first-token with "
        "deterministic prompts.";
    EXPECT_EQ(wrap_canonical_task("Do it."),
              "System: You are an assistant used for deterministic benchmark evaluation.\n"
              "Keep responses concise and factual.\n\nContext:\n" +
                  sentence + "\n" + sentence + "\n\nTask:\nDo it.");
    EXPECT_EQ(kCalibrationHeader.size(), 45u);
    EXPECT_EQ(calibration_filler(3, 2), std::string(kCalibrationHeader) + "prefill3_0 prefill3_1 ");
}

TEST(CanonicalPromptText, ReturnsALongEnoughPromptUnpadded) {
    // Example: with a 4000 target and a 2048 limit the goal becomes 2048 - 64 = 1984, so a first
    // count of 1984 needs no filler.
    for (std::size_t n : {1024u, 1984u}) {  // reaches the target, or the limit minus 64
        ScriptedCounter counter{{n}};
        auto p = build_canonical_prompt_with(counter.fn(), "task", n == 1024 ? 1024 : 4000, 2048);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, wrap_canonical_task("task"));
        EXPECT_EQ(counter.calls, 1u);
    }
}

TEST(CanonicalPromptText, PadsTwiceTheDeficitThenAtLeast256Items) {
    ScriptedCounter counter{{100, 1000, 1100}};
    auto p = build_canonical_prompt_with(counter.fn(), "task", 1024, 2048);
    ASSERT_TRUE(p);
    // Traced: first count 100 leaves 924 short, so 2 x 924 = 1848 items; count 1000 leaves 24,
    // doubled to 48 and raised to 256; count 1100 is enough.
    EXPECT_EQ(*p, wrap_canonical_task("task") + calibration_filler(0, 1848) + calibration_filler(1, 256));
    EXPECT_EQ(counter.calls, 3u);
}

TEST(CanonicalPromptText, SmallDeficitStillAppends256Items) {
    ScriptedCounter counter{{300, 400}};
    auto p = build_canonical_prompt_with(counter.fn(), "task", 384, 768);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, wrap_canonical_task("task") + calibration_filler(0, 256));
}

TEST(CanonicalPromptText, StopsGrowingAfterSixteenSteps) {
    ScriptedCounter counter{{10}};
    auto p = build_canonical_prompt_with(counter.fn(), "task", 1024, 2048);
    ASSERT_TRUE(p);
    EXPECT_EQ(counter.calls, 16u);  // the 16th filler is not measured again
    EXPECT_EQ(occurrences(*p, kCalibrationHeader), 16u);
    // Every count is 10, so each deficit is 1014 and each filler holds 2 x 1014 = 2028 items, the
    // last numbered 2027.
    EXPECT_NE(p->find("prefill15_2027 "), std::string::npos);
}

TEST(CanonicalPromptText, TokenizerFailureNamesThePromptSizing) {
    TokenCounter failing = [](const std::string&) -> Result<std::size_t> { return Error("Failed to tokenize prompt"); };
    auto p = build_canonical_prompt_with(failing, "task", 1024, 2048);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().message(), "Failed to tokenize canonical prompt for stable prefill sizing");
    EXPECT_EQ(p.error().causes(), std::vector<std::string>{"Failed to tokenize prompt"});
}

}  // namespace
}  // namespace corvalite::benchmark
