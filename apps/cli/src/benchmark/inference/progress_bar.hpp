#pragma once
// The download's progress bar on standard error:
//   {spinner:.green} [{elapsed_precise}] [{bar:40.cyan/blue}] {bytes}/{total_bytes} ({bytes_per_sec}, ETA: {eta})
// with "#" for done, ">" for the current position and "-" for what is left.
// A pure renderer, a redraw throttle, and the small drawing object that joins them.

#include <chrono>
#include <cstdint>
#include <string>

#include "console/output.hpp"

namespace corvalite::inference {

/// Everything one drawing of the bar shows.
struct ProgressSnapshot {
    std::uint64_t position = 0;  ///< bytes received so far
    std::uint64_t length = 0;    ///< expected total bytes
    double elapsed_seconds = 0;  ///< since the bar was created
    std::uint64_t tick = 0;      ///< drawing count, which turns the spinner
    bool finished = false;       ///< the spinner rests once the bar is finished
};

/// A byte count in binary units: "512 B", "1.50 KiB", "668.00 MiB".
std::string format_binary_bytes(std::uint64_t bytes);
/// Elapsed time as "HH:MM:SS" (hours keep growing past 99).
std::string format_elapsed_precise(double seconds);
/// A remaining time in words: "42s", "3m 5s", "1h 2m".
std::string format_eta(double seconds);
/// The 40-column bar: filled part, ">" unless full, then "-"; coloured cyan/blue when `color`.
std::string render_bar_cells(std::uint64_t position, std::uint64_t length, bool color);
/// One whole line of the template (no carriage return, no line feed).
std::string render_progress_line(const ProgressSnapshot& snapshot, bool color);

/// Lets a redraw through at most once per interval (20 per second by default).
class RedrawThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit RedrawThrottle(Clock::duration min_interval = std::chrono::milliseconds(50))
        : min_interval_(min_interval) {}
    /// True when a redraw may happen at `now`; it then counts as drawn.
    bool ready(Clock::time_point now);

private:
    Clock::duration min_interval_;
    bool drawn_ = false;
    Clock::time_point last_{};
};

/// A bar of a given length, drawn on the output's standard error only when that is a
/// terminal, in the output's colours.
class ProgressBar {
public:
    /// A bar over `length` bytes; `out` must outlive it.
    ProgressBar(console::Output& out, std::uint64_t length);
    /// Moves the bar; redraws when the throttle allows.
    void set_position(std::uint64_t position);
    /// Draws the final state once and ends the line; later calls do nothing.
    void finish();

private:
    void draw(bool finished);

    console::Output* out_;
    std::uint64_t length_;
    std::uint64_t position_ = 0;
    std::uint64_t tick_ = 0;
    bool visible_;
    bool color_;
    bool finished_ = false;
    RedrawThrottle throttle_;
    RedrawThrottle::Clock::time_point start_;
};

}  // namespace corvalite::inference
