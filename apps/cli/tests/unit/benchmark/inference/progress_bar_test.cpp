/*
 * Tests the download progress display: byte, elapsed-time and ETA formatting, the 40-column bar
 * with optional ANSI colours, and the full line with its spinner. It also tests RedrawThrottle,
 * which allows a redraw only 50 ms after the last one it allowed.
 */
#include "benchmark/inference/progress_bar.hpp"

#include <gtest/gtest.h>

namespace corvalite::inference {
namespace {

TEST(ProgressFormats, BinaryBytes) {
    // Sizes under 1024 stay as whole bytes; larger ones use binary units with two decimals, e.g.
    // 1536 / 1024 = 1.50 KiB, and 702545920 is exactly 670 MiB.
    EXPECT_EQ(format_binary_bytes(0), "0 B");
    EXPECT_EQ(format_binary_bytes(1023), "1023 B");
    EXPECT_EQ(format_binary_bytes(1536), "1.50 KiB");
    EXPECT_EQ(format_binary_bytes(702'545'920), "670.00 MiB");
    EXPECT_EQ(format_binary_bytes(3ull << 30), "3.00 GiB");
}

TEST(ProgressFormats, ElapsedAndEta) {
    EXPECT_EQ(format_elapsed_precise(0), "00:00:00");
    // Fractions of a second are dropped, so 3725.9 s gives 1 h 2 min 5 s; negative time shows as
    // zero.
    EXPECT_EQ(format_elapsed_precise(3725.9), "01:02:05");
    EXPECT_EQ(format_elapsed_precise(-1), "00:00:00");
    // The ETA shows seconds under a minute, minutes and seconds under an hour (185 s is 3m 5s),
    // and hours and minutes above that (3720 s is 1h 2m).
    EXPECT_EQ(format_eta(42.7), "42s");
    EXPECT_EQ(format_eta(185), "3m 5s");
    EXPECT_EQ(format_eta(3720), "1h 2m");
}

TEST(ProgressBarCells, FillsFortyColumnsWithTheThreeCharacters) {
    EXPECT_EQ(render_bar_cells(0, 100, false), ">" + std::string(39, '-'));
    // The done cells are 40 * 50 / 100 = 20 hashes, followed by one arrow and then dashes to fill
    // the rest.
    EXPECT_EQ(render_bar_cells(50, 100, false), std::string(20, '#') + ">" + std::string(19, '-'));
    EXPECT_EQ(render_bar_cells(100, 100, false), std::string(40, '#'));
    // A body longer than announced (no Content-Length) keeps the bar full.
    EXPECT_EQ(render_bar_cells(300, 100, false), std::string(40, '#'));
    // A zero total counts as complete.
    EXPECT_EQ(render_bar_cells(0, 0, false), std::string(40, '#'));
}

TEST(ProgressBarCells, DoneIsCyanAndTheRestBlue) {
    // The done cells are wrapped in cyan (36) and the arrow and dashes in blue (34), each closed
    // by a reset.
    EXPECT_EQ(render_bar_cells(50, 100, true),
              "\x1b[36m" + std::string(20, '#') + "\x1b[0m\x1b[34m>" + std::string(19, '-') + "\x1b[0m");
}

TEST(ProgressLine, FollowsTheTemplate) {
    const ProgressSnapshot s{351'272'960, 702'545'920, 61.0, 0, false};
    // Half of 670 MiB in 61 s: 5.49 MiB/s, the other half takes as long again.
    EXPECT_EQ(render_progress_line(s, false), "⠁ [00:01:01] [" + std::string(20, '#') + ">" + std::string(19, '-') +
                                                  "] 335.00 MiB/670.00 MiB (5.49 MiB/s, ETA: 1m 1s)");
}

TEST(ProgressLine, SpinnerTurnsAndRestsWhenFinished) {
    ProgressSnapshot s{0, 10, 0, 1, false};
    EXPECT_TRUE(render_progress_line(s, false).starts_with("⠂ [00:00:00] ["));
    s.tick = 9;
    // Tick 9 shows the same frame as tick 1.
    EXPECT_TRUE(render_progress_line(s, false).starts_with("⠂ "));
    s.finished = true;
    s.position = 10;
    // A finished line puts two spaces in place of the spinner; with no elapsed time, the rate
    // shows as 0 B/s and the ETA as 0s.
    EXPECT_EQ(render_progress_line(s, false), "  [00:00:00] [" + std::string(40, '#') + "] 10 B/10 B (0 B/s, ETA: 0s)");
}

TEST(ProgressLine, SpinnerIsGreenWithColour) {
    const ProgressSnapshot s{0, 10, 0, 0, false};
    // Only the spinner is green (32); the bar starts in blue because nothing is done yet.
    EXPECT_TRUE(render_progress_line(s, true).starts_with("\x1b[32m⠁\x1b[0m [00:00:00] [\x1b[34m>"));
}

TEST(RedrawThrottle, AllowsAtMostTwentyDrawsPerSecond) {
    using namespace std::chrono_literals;
    RedrawThrottle throttle;
    // Starts an hour after the clock's epoch, so every tested time is a plain offset from t0.
    const auto t0 = RedrawThrottle::Clock::time_point{} + 1h;
    EXPECT_TRUE(throttle.ready(t0));  // the first drawing is never held back
    EXPECT_FALSE(throttle.ready(t0 + 10ms));
    EXPECT_FALSE(throttle.ready(t0 + 49ms));
    // A draw is allowed 50 ms after the last allowed one, so 99 ms is still held back (49 ms after
    // 50) while 170 ms passes.
    EXPECT_TRUE(throttle.ready(t0 + 50ms));
    EXPECT_FALSE(throttle.ready(t0 + 99ms));
    EXPECT_TRUE(throttle.ready(t0 + 170ms));
    // One second of updates every millisecond draws 20 times.
    RedrawThrottle busy;
    int draws = 0;
    // Draws fall at 0, 50, ... 950 ms, which makes 20.
    for (int ms = 0; ms < 1000; ++ms) draws += busy.ready(t0 + std::chrono::milliseconds(ms)) ? 1 : 0;
    EXPECT_EQ(draws, 20);
}

}  // namespace
}  // namespace corvalite::inference
