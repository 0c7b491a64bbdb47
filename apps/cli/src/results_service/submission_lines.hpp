#pragma once
// The two shapes of the submission's console lines, both on standard output.

#include <string_view>

#include "console/output.hpp"
#include "console/style.hpp"

namespace corvalite::results_service {

/// An indented status line: two blanks, the tag, a blank, the text and a line break.
void print_status_line(console::Output& out, const console::Styled& tag, std::string_view text);

/// The line printed just before a document is sent: "[INFO]" in blue, a blank and the
/// text dimmed, without indentation.
void print_sending_line(console::Output& out, std::string_view text);

}  // namespace corvalite::results_service
