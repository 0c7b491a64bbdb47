#pragma once
// UTF-8 and UTF-16 text helpers: validation, lossy repair, code-point counts and
// the Unicode White_Space property.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvalite {

/// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

/// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal bad subpart).
std::string utf8_lossy(std::string_view bytes);

/// Number of Unicode code points in a UTF-8 text (each ill-formed byte counts as one).
std::size_t utf8_code_points(std::string_view text);

/// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t cp);

/// Strict UTF-16 decoding to UTF-8; empty when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8(std::u16string_view units);

/// The Unicode White_Space property.
bool is_unicode_white_space(char32_t cp);

/// The text without leading and trailing Unicode white space (the text must be valid UTF-8).
std::string_view trim_unicode_white_space(std::string_view text);

/// Decodes one code point at `pos` of valid UTF-8 and advances `pos` past it.
char32_t next_code_point(std::string_view text, std::size_t& pos);

}  // namespace corvalite
