// The built program's command line as a user meets it: which stream each text
// goes to, the exit codes, and the banner only ahead of a command that runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

// Tests search output for this title to tell whether the banner was printed.
constexpr const char* kBannerTitle = "CORVALITE CLI";

// Brackets each argument so SCOPED_TRACE shows word boundaries. For example, {"check", "a b"}
// becomes "[check][a b]", which cannot be mistaken for three separate words.
std::string describe(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += "[" + a + "]";
    return out;
}

// Top-level help, subcommand help in every spelling, and both version flags must behave alike:
// exit 0, text only on standard output, no banner.
TEST(CommandLine, HelpAndVersionGoToStandardOutputWithCodeZeroAndNoBanner) {
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},    {"-h"},           {"help"}, {"help", "fit"}, {"fit", "--help"},
        {"run", "-h"}, {"help", "help"}, {"-V"},   {"--version"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(describe(args));
        const auto r = run_corvalite(args);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_FALSE(r.out.empty());
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find(kBannerTitle), std::string::npos);
        // '\x1b' begins every terminal colour sequence, so its absence means help and version text
        // is never coloured.
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    }
    EXPECT_EQ(run_corvalite({"--version"}).out, "corvalite 0.1.0\n");
    const auto top = run_corvalite({"--help"}).out;
    // rfind starting at position 0 can only match at the very start, so this is a prefix check on
    // the top-level help.
    EXPECT_EQ(
        top.rfind(
            "Precise hardware detection for local AI model compatibility\n\nUsage: corvalite [OPTIONS] [COMMAND]\n", 0),
        0u);
    const std::string last_row = "\n  -V, --version    Print version\n";
    // Pins the version row as the last row of the help text. If the help were shorter than the
    // row, the unsigned subtraction would wrap and substr would throw, which also fails the test.
    EXPECT_EQ(top.substr(top.size() - last_row.size()), last_row);
}

// The cases cover an unknown command, bad and wrongly cased values, an option foreign to its
// command, conflicting flags, a missing value, a lone half of a pair, a negative or non-numeric
// count, a comma decimal and an extra positional word. Each must exit 2 with nothing on standard
// output.
TEST(CommandLine, UsageErrorsGoToStandardErrorWithCodeTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"detct"},
        {"detect", "--format", "xml"},
        {"detect", "--format", "JSON"},
        {"detect", "-V"},
        {"run", "--fsat"},
        {"run", "--version"},
        {"run", "--fast", "--strict-stability"},
        {"verify-release", "--file", "a", "--manifest", "b"},
        {"verify-release", "--sha256-file", "x"},
        {"fit", "--top", "-1"},
        {"fit", "--top", "ten"},
        {"models", "--min-vram", "7,5"},
        {"detect", "--output"},
        {"context-sweep", "quick"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(describe(args));
        const auto r = run_corvalite(args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("For more information, try '--help'.\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(kBannerTitle), std::string::npos);
    }
    // One case is checked in full to pin the "similar argument" tip and the subcommand's own usage
    // line.
    EXPECT_EQ(run_corvalite({"run", "--fsat"}).err,
              "error: unexpected argument '--fsat' found\n\n"
              "  tip: a similar argument exists: '--fast'\n\n"
              "Usage: corvalite run [OPTIONS]\n\n"
              "For more information, try '--help'.\n");
}

TEST(CommandLine, ColourVariablesDoNotColourParserOutput) {
    // CLICOLOR_FORCE=1 asks for colour, yet neither an error nor help may contain an escape byte.
    const auto r = run_corvalite({"detct"}, {{"CLICOLOR_FORCE", "1"}});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(run_corvalite({"--help"}, {{"CLICOLOR_FORCE", "1"}}).out.find('\x1b'), std::string::npos);
}

TEST(CommandLine, WordsArriveAsBytesAndAreShownLossily) {
    // The byte 0xff is not valid UTF-8. The error must show it as the UTF-8 bytes of U+FFFD
    // instead of rejecting or dropping it.
    const auto r = run_corvalite({"detect", "--format", "js\xffon"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err.rfind("error: invalid value 'js\xef\xbf\xbdon' for '--format <FORMAT>'\n", 0), 0u) << r.err;
    // No re-splitting: one word with a blank stays one word.
    const auto spaced = run_corvalite({"check", "a b", "c"});
    EXPECT_EQ(spaced.exit_code, 2);
    // "a b" fills check's only positional slot as one word, so "c" is the extra word that gets
    // reported.
    EXPECT_EQ(spaced.err.rfind("error: unexpected argument 'c' found\n", 0), 0u) << spaced.err;
}

TEST(CommandLine, UsageLinesNameTheProgramAsStarted) {
    TempDir dir;
    const auto link = dir.path() / "cv";
    // A symlink named cv to the built binary. The usage line must use the name the program was
    // started as, while --version still prints the fixed program name.
    std::filesystem::create_symlink(corvalite_bin(), link);
    ProcessSpec spec;
    spec.argv = {link.string(), "detct"};
    spec.env = base_test_env();
    const auto r = run_process(spec);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("\nUsage: cv [OPTIONS] [COMMAND]\n"), std::string::npos) << r.err;

    spec.argv = {link.string(), "--version"};
    EXPECT_EQ(run_process(spec).out, "corvalite 0.1.0\n");
}

TEST(CommandLine, ACommandThatParsesPrintsTheBannerFirst) {
    // Only the start of standard output is the parser's business here; what the
    // command does next belongs to the command.
    for (const auto& args : {std::vector<std::string>{"models", "-v", "nvidia"}, {"verify-release"}}) {
        SCOPED_TRACE(describe(args));
        const auto r = run_corvalite(args);
        // Only a parser rejection gives code 2. The command itself may still fail for its own
        // reasons, so any other code passes.
        EXPECT_NE(r.exit_code, 2) << r.err;
        // Standard output must open with a newline and a box border, meaning the banner precedes
        // everything the command prints.
        EXPECT_EQ(r.out.rfind("\n+----", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(kBannerTitle), std::string::npos);
        EXPECT_EQ(r.err.find("error: "), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace corvalite::testing
