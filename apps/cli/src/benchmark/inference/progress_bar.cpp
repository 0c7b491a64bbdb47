/*
 * Renders the download progress line from a snapshot of position, length, elapsed time and a
 * drawing count, and draws it on standard error. ProgressBar notes its start time when built, then
 * redraws through RedrawThrottle as positions arrive. finish draws once more with a resting
 * spinner and ends the line. A bar whose standard error is not a terminal still tracks positions
 * but never writes.
 */
#include "benchmark/inference/progress_bar.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "console/style.hpp"

namespace corvalite::inference {
namespace {

constexpr int kBarWidth = 40;
// Braille dots walking round a cell; the last frame is shown once finished.
constexpr std::string_view kSpinnerFrames[] = {"⠁", "⠂", "⠄", "⡀", "⢀", "⠠", "⠐", "⠈"};
constexpr std::string_view kSpinnerDone = " ";

std::uint64_t whole_seconds(double seconds) {
    // The negated test also sends NaN and negative times to 0.
    if (!(seconds > 0)) return 0;
    // The clamp keeps the cast in range, including for infinity.
    return static_cast<std::uint64_t>(std::min(seconds, 1e15));
}

}  // namespace

std::string format_binary_bytes(std::uint64_t bytes) {
    static constexpr std::string_view units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) return fmt::format("{} B", bytes);
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // For example, 1572864 bytes is 1536.0 KiB, then 1.50 MiB; EiB is the last unit, enough for
    // any 64-bit count.
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    return fmt::format("{:.2f} {}", value, units[unit]);
}

std::string format_elapsed_precise(double seconds) {
    const std::uint64_t s = whole_seconds(seconds);
    // Hours are not wrapped: 3725 s gives "01:02:05".
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

std::string format_eta(double seconds) {
    const std::uint64_t s = whole_seconds(seconds);
    if (s < 60) return fmt::format("{}s", s);
    if (s < 3600) return fmt::format("{}m {}s", s / 60, s % 60);
    return fmt::format("{}h {}m", s / 3600, s / 60 % 60);
}

std::string render_bar_cells(std::uint64_t position, std::uint64_t length, bool color) {
    // A body longer than announced keeps the bar full rather than overflowing it.
    const double fraction =
        length == 0 ? 1.0 : std::min(1.0, static_cast<double>(position) / static_cast<double>(length));
    // For example, 50 of 200 bytes gives 0.25 * 40 = 10 "#", then ">" and 29 "-", so 40 columns in
    // all.
    const int filled = static_cast<int>(std::floor(fraction * kBarWidth));
    std::string done(static_cast<std::size_t>(filled), '#');
    std::string rest;
    if (filled < kBarWidth) {
        rest.assign(1, '>');
        rest.append(static_cast<std::size_t>(kBarWidth - filled - 1), '-');
    }
    // A part is coloured only when it is non-empty.
    return console::render(console::styled(done).cyan(), color && !done.empty()) +
           console::render(console::styled(rest).blue(), color && !rest.empty());
}

std::string render_progress_line(const ProgressSnapshot& s, bool color) {
    // The tick cycles through the eight frames, one step per drawing.
    const std::string_view frame = s.finished ? kSpinnerDone : kSpinnerFrames[s.tick % std::size(kSpinnerFrames)];
    // The rate is the average over the whole elapsed time. For example, 100 MiB in 10 s is 10
    // MiB/s; with 300 MiB left, the ETA is 30 s.
    const double rate = s.elapsed_seconds > 0 ? static_cast<double>(s.position) / s.elapsed_seconds : 0.0;
    const double left = s.length > s.position ? static_cast<double>(s.length - s.position) : 0.0;
    const double eta = rate > 0 ? left / rate : 0.0;
    // Clamped below 2^64 so the cast to a byte count stays in range.
    const auto rate_bytes = static_cast<std::uint64_t>(std::min(rate, 1.8e19));
    return fmt::format("{} [{}] [{}] {}/{} ({}/s, ETA: {})",
                       console::render(console::styled(std::string(frame)).green(), color),
                       format_elapsed_precise(s.elapsed_seconds), render_bar_cells(s.position, s.length, color),
                       format_binary_bytes(s.position), format_binary_bytes(s.length), format_binary_bytes(rate_bytes),
                       format_eta(eta));
}

bool RedrawThrottle::ready(Clock::time_point now) {
    // The first call always passes, since nothing has been drawn yet.
    if (drawn_ && now - last_ < min_interval_) return false;
    drawn_ = true;
    last_ = now;
    return true;
}

ProgressBar::ProgressBar(console::Output& out, std::uint64_t length)
    : out_(&out),
      length_(length),
      visible_(out.err_is_terminal()),
      color_(out.color()),
      start_(RedrawThrottle::Clock::now()) {
    // The first drawing shows the bar at once. It also starts the throttle's interval.
    if (visible_ && throttle_.ready(start_)) draw(false);
}

void ProgressBar::set_position(std::uint64_t position) {
    position_ = position;
    // Positions set after finish are kept but not drawn.
    if (visible_ && !finished_ && throttle_.ready(RedrawThrottle::Clock::now())) draw(false);
}

void ProgressBar::finish() {
    // The flag is set even for a hidden bar, so repeated calls stay no-ops.
    if (finished_) return;
    finished_ = true;
    if (!visible_) return;
    draw(true);
    out_->err("\n");
}

void ProgressBar::draw(bool finished) {
    const double elapsed = std::chrono::duration<double>(RedrawThrottle::Clock::now() - start_).count();
    const ProgressSnapshot snapshot{position_, length_, elapsed, tick_++, finished};
    // Return to the line's start and clear what a longer earlier drawing left.
    out_->err(fmt::format("\r{}\x1b[K", render_progress_line(snapshot, color_)));
}

}  // namespace corvalite::inference
