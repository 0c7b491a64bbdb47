#pragma once
// The shapes of console lines, each with its stream.

#include <string>
#include <string_view>

#include "common/error.hpp"
#include "console/output.hpp"
#include "console/style.hpp"
#include "console/tags.hpp"

namespace corvalite::console {

/// A step line: the whole line bold, no colour, on standard output ("{}\n").
void print_step(Output& out, std::string_view text);

/// A tagged line on standard output: the tag, a space, the message, a line feed.
void print_tagged(Output& out, const Styled& tag, std::string_view message);

/// The failure label of hardware detection in most commands and the benchmark.
inline constexpr std::string_view kDetectionFailedLabel = "Error detecting hardware:";

/// A hardware-detection failure on standard error: the bold red label (such as
/// "Error detecting hardware:" or "Error:"), a space and the outermost message.
void print_detection_failure(Output& out, std::string_view label, const Error& error);

/// The failed action's line for standard error: "[ERR] {label}: {message}\n" with
/// "[ERR]" and the label in red; with `blank_line_first` an empty line comes first.
std::string failed_action_line(Painter paint, std::string_view label, std::string_view message,
                               bool blank_line_first = false);

/// A failed action on standard error: that line under the output's colour decision.
void print_failed_action(Output& out, std::string_view label, std::string_view message, bool blank_line_first = false);

/// The label of the failed action when standard output could not be written.
inline constexpr std::string_view kWriteOutputFailedLabel = "Failed to write output";

/// A command failure on standard error: an empty line, then "[ERR]" in red and the message.
void print_command_failure(Output& out, std::string_view message);

/// The rule under a run's headline blocks: 63 "-" in cyan.
Styled cyan_rule();
/// The rule under a section heading: 37 "-" dimmed.
Styled dimmed_rule();

/// A label row: two spaces, the label padded to 20 code points, a space, the value.
std::string label_row(std::string_view label, std::string_view value);

/// The start-up banner's text between its colour codes (five lines after a line feed).
std::string banner_text();
/// Prints the banner, bold cyan, followed by an empty line.
void print_banner(Output& out);

}  // namespace corvalite::console
