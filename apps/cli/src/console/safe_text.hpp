#pragma once
// Text from outside the program (a service's answer, an error body) made safe to print:
// it cannot move the cursor, clear the screen or recolour the terminal.

#include <string>
#include <string_view>

namespace corvalite::console {

/// The text with every control character (C0, DEL and C1, line breaks and tabs included)
/// and every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string console_safe_text(std::string_view text);

}  // namespace corvalite::console
