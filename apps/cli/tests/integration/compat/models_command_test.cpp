// `corvalite models` as a black box: the catalogue listing and its filters.

#include <gtest/gtest.h>

#include "support/expected_output.hpp"
#include "support/process.hpp"

namespace corvalite::testing {
namespace {

// The names of the listed entries, from their bullet lines.
std::vector<std::string> listed_names(const std::string& out) {
    // Scans for each bullet "• " and takes the name from just after it up to the next " - ".
    std::vector<std::string> names;
    for (std::size_t at = 0; (at = out.find("• ", at)) != std::string::npos;) {
        // "• " is a multi-byte UTF-8 sequence, so its byte length is added, not its character
        // count.
        at += std::string("• ").size();
        // An entry with no " - " after it makes find return npos, and the rest of the output is
        // taken as the name.
        names.push_back(out.substr(at, out.find(" - ", at) - at));
    }
    return names;
}

TEST(ModelsCommand, ListsTheWholeCatalogue) {
    const auto r = run_corvalite({"models"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The count must agree with the 27 bullet lines found below.
    const std::string head = kBanner + "[INFO] Supported AI Models\n\nTotal models: 27\n\n";
    ASSERT_EQ(r.out.substr(0, head.size()), head);
    const auto names = listed_names(r.out);
    ASSERT_EQ(names.size(), 27u);
    EXPECT_EQ(names.front(), "Llama 3.1 8B");
    EXPECT_EQ(names[21], "Command R+ 104B");
    EXPECT_NE(r.out.find("• Gemma 2 9B - Google's Gemma 2 9B model\n"
                         "  +- VRAM: 6.5 GB\n"
                         "  +- Recommended: Q4_K_M\n\n"),
              std::string::npos);
    const std::string tail = "• Yi 1.5 34B - Yi 1.5 34B model\n  +- VRAM: 20 GB\n  +- Recommended: Q4_K_M\n\n";
    // The last entry ends with a blank line, and nothing follows it.
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST(ModelsCommand, Filters) {
    // Vendor filters ignore case, but "Mistral AI" matches nothing. -M bounds VRAM from above and
    // -m from below, both ends included, as the 80-to-80 case shows. A NaN bound passes no model.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> names;
    } cases[] = {
        {{"-v", "mistral"}, {"Mistral 7B", "Mistral Nemo 12B", "Mixtral 8x7B", "Mixtral 8x22B", "Codestral 22B"}},
        {{"--vendor", "MISTRAL"}, {"Mistral 7B", "Mistral Nemo 12B", "Mixtral 8x7B", "Mixtral 8x22B", "Codestral 22B"}},
        {{"--vendor", "Mistral AI"}, {}},
        {{"-M", "5"},
         {"Llama 3.2 1B", "Llama 3.2 3B", "Mistral 7B", "Qwen 2.5 7B", "Qwen 2.5 Coder 7B", "Phi-3.5 Mini 3.8B",
          "Gemma 2 2B"}},
        {{"--min-vram", "80", "--max-vram", "80"}, {"Mixtral 8x22B"}},
        {{"-m", "400"}, {"DeepSeek V3 671B"}},
        {{"-v", "01-ai", "-m", "10"}, {"Yi 1.5 34B"}},
        {{"-M", "nan"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"models"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_corvalite(args);
        // Every case has at least two arguments, so args[1] and args[2] exist.
        SCOPED_TRACE(args[1] + " " + args[2]);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // The count line must agree with the names actually listed.
        EXPECT_NE(r.out.find("Total models: " + std::to_string(c.names.size()) + "\n\n"), std::string::npos);
        EXPECT_EQ(listed_names(r.out), c.names);
    }
}

TEST(ModelsCommand, NothingPassingEndsAfterTheCount) {
    // A minimum above the maximum passes nothing, and the command still succeeds.
    const auto r = run_corvalite({"models", "--min-vram", "100", "--max-vram", "50"});
    EXPECT_EQ(r.exit_code, 0);
    // Nothing is printed after the count line.
    EXPECT_EQ(r.out, kBanner + "[INFO] Supported AI Models\n\nTotal models: 0\n\n");
    EXPECT_EQ(r.err, "");
}

TEST(ModelsCommand, ColoursWhenForced) {
    // Forced colour in a pipe: the bullet, the name, each branch and the count line get their own
    // escape pairs.
    const auto r = run_corvalite({"models", "-v", "nous"}, {{"CLICOLOR_FORCE", "1"}});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("\x1b[1m[INFO] Supported AI Models\x1b[0m\n\n\x1b[2mTotal models: 1\x1b[0m\n\n"
                         "\x1b[36m•\x1b[0m \x1b[1mHermes 3 Llama 3.1 8B\x1b[0m - Fine-tuned Llama 3.1 by Nous\n"
                         "  \x1b[2m+-\x1b[0m VRAM: 6 GB\n"
                         "  \x1b[2m+-\x1b[0m Recommended: Q4_K_M\n\n"),
              std::string::npos);
}

}  // namespace
}  // namespace corvalite::testing
