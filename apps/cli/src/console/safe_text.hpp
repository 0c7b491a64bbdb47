#pragma once
// Text from outside the program (a service's answer, an error body) made safe to print:
// it cannot move the cursor, clear the screen or recolour the terminal, nor reorder or
// hide the rest of the line in a terminal with bidi support.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvalite::console {

/// The text with every control character (C0, DEL and C1, line breaks and tabs included),
/// every bidi control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), the
/// zero-width U+200B to U+200D, the separators U+2028 and U+2029, and every ill-formed
/// UTF-8 sequence replaced by U+FFFD.
std::string console_safe_text(std::string_view text);

/// The most code points of a service's text that one console line shows.
inline constexpr std::size_t kServiceTextMaxCodePoints = 1000;

/// console_safe_text for a service's text, cut after kServiceTextMaxCodePoints code
/// points with "..." marking the cut, so a broken or hostile service cannot flood the
/// terminal.
std::string console_safe_excerpt(std::string_view text);

}  // namespace corvalite::console
