/*
 * Tests console styling. decide_color chooses colour from environment variables and terminal
 * status. Styled text renders its attributes as one SGR escape with a trailing reset, and padding
 * counts code points outside the escapes. RecordingOutput and Painter each paint under the colour
 * flag they were constructed with, while label_row and banner_text are compared with exact
 * strings. Environment lookups are injected through env_of, so no real variable is read.
 */
#include "console/style.hpp"

#include <gtest/gtest.h>

#include <map>

#include "console/lines.hpp"
#include "console/tags.hpp"
#include "support/recording_output.hpp"

namespace corvalite::console {
namespace {

// The map is captured by copy, so the lookup outlives the argument. A missing name yields nullopt
// and a present one yields its value even when empty, which matters because an empty
// CLICOLOR_FORCE and an empty NO_COLOR both count as set.
EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST(ColorDecision, FollowsForceNoColorCliColorAndTerminal) {
    struct Case {
        std::map<std::string, std::string> env;
        bool tty;
        bool expected;
    };
    // The precedence the cases pin down runs as follows. CLICOLOR_FORCE with any value but "0"
    // turns colour on, even off a terminal and even over NO_COLOR, while "0" falls through to the
    // later rules. NO_COLOR with any value, including "0" or empty, turns colour off. CLICOLOR=0
    // also turns colour off. Otherwise the terminal decides, and CLICOLOR=1 does not turn colour
    // on off a terminal.
    const Case cases[] = {
        {{}, true, true},
        {{}, false, false},
        {{{"CLICOLOR_FORCE", "1"}}, false, true},
        {{{"CLICOLOR_FORCE", ""}}, false, true},
        {{{"CLICOLOR_FORCE", "0"}}, false, false},
        {{{"CLICOLOR_FORCE", "0"}}, true, true},
        {{{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", "1"}}, false, true},
        {{{"NO_COLOR", "0"}}, true, false},
        {{{"NO_COLOR", ""}}, true, false},
        {{{"CLICOLOR", "0"}}, true, false},
        {{{"CLICOLOR", "1"}}, true, true},
        {{{"CLICOLOR", "1"}}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decide_color(env_of(c.env), c.tty), c.expected) << "tty=" << c.tty << " vars=" << c.env.size();
    }
}

// Codes are emitted in one fixed order, whatever the call order: bold 1, dim 2, underline 4, then
// the colour, joined by semicolons. So underline().bold().dimmed() renders 1;2;4. With colour off,
// or with no attributes, the text comes out bare.
TEST(ColoredText, OpensWithCodesInFixedOrderAndResets) {
    EXPECT_EQ(render(styled("x").bold().cyan(), true), "\x1b[1;36mx\x1b[0m");
    EXPECT_EQ(render(styled("x").bold().red(), true), "\x1b[1;31mx\x1b[0m");
    EXPECT_EQ(render(styled("x").green(), true), "\x1b[32mx\x1b[0m");
    EXPECT_EQ(render(styled("x").dimmed(), true), "\x1b[2mx\x1b[0m");
    EXPECT_EQ(render(styled("x").bright_green().bold(), true), "\x1b[1;92mx\x1b[0m");
    EXPECT_EQ(render(styled("x").underline().bold().dimmed(), true), "\x1b[1;2;4mx\x1b[0m");
    EXPECT_EQ(render(styled("x").bold().cyan(), false), "x");
    EXPECT_EQ(render(styled("x"), true), "x");
}

TEST(ColoredText, ReopensAfterAnInnerReset) {
    const std::string inner = render(styled("in").red(), true);
    // An inner reset would also clear the outer bold, so the outer codes are emitted again after
    // each inner reset before the text continues.
    EXPECT_EQ(render(styled("a" + inner + "b").bold(), true), "\x1b[1ma\x1b[31min\x1b[0m\x1b[1mb\x1b[0m");
}

TEST(ColoredText, PadsByCodePointsOutsideTheEscapes) {
    // Padding goes inside the escapes and counts only visible code points. "[OK]" is 4, so 6
    // spaces reach a width of 10. Centring 2 code points in 5 puts one fill before and two after,
    // and text wider than the width is left untouched.
    EXPECT_EQ(render(tag_ok(), true, Padding{10}), "\x1b[32m[OK]      \x1b[0m");
    EXPECT_EQ(render(tag_ok(), false, Padding{10, U' ', Align::Right}), "      [OK]");
    EXPECT_EQ(render(styled("é✓"), false, Padding{5, U'.', Align::Center}), ".é✓..");
    EXPECT_EQ(render(styled("longer than"), false, Padding{4}), "longer than");
}

TEST(ColoredText, OutputsPaintUnderTheirOwnDecision) {
    for (const bool color : {false, true}) {
        testing::RecordingOutput out(color);
        out.outf("{} {}\n", tag_ok(), "done");
        // Failures go to the error stream with a blank line before the tag. Both streams share the
        // recorder's single colour flag.
        print_command_failure(out, "failed");
        EXPECT_EQ(out.out_text(), color ? "\x1b[32m[OK]\x1b[0m done\n" : "[OK] done\n");
        EXPECT_EQ(out.err_text(), color ? "\n\x1b[31m[ERR]\x1b[0m failed\n" : "\n[ERR] failed\n");
    }
    // fmt width specs also count only visible code points and put the fill inside the escapes.
    // Here 6 minus 4 gives two spaces, and a centred "é" in 6 gets two fill before and three
    // after.
    EXPECT_EQ(fmt::format("[{:>6}]", Painter{true}(tag_ok())), "[\x1b[32m  [OK]\x1b[0m]");
    EXPECT_EQ(fmt::format("[{:.^6}]", Painter{false}(styled("é"))), "[..é...]");
}

TEST(ConsoleLines, LabelRowPadsTheLabelToTwentyCodePoints) {
    // The label is indented two spaces and padded to 20 code points, so the value starts at column
    // 23. "Größe" is 7 bytes but counts as 5, and a label longer than 20 gets one separating
    // space.
    EXPECT_EQ(label_row("CPU", "x"), "  CPU                  x\n");
    EXPECT_EQ(label_row("Größe", "1"), "  Größe                1\n");
    EXPECT_EQ(label_row("A label that is too long", "v"), "  A label that is too long v\n");
}

TEST(ConsoleLines, BannerIsAFiveLineBoxOf64Columns) {
    // The leading newline makes the first of the five lines. The box itself is four lines, with
    // the title text between border bars.
    const std::string b = banner_text();
    EXPECT_EQ(b,
              "\n+--------------------------------------------------------------+\n"
              "|                        CORVALITE CLI                         |\n"
              "|              Hardware Detection for Local AI                 |\n"
              "+--------------------------------------------------------------+\n");
}

}  // namespace
}  // namespace corvalite::console
