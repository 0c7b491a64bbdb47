#pragma once
// ASCII letter case and blank trimming for protocol and configuration texts, where only
// the ASCII letters have a case that matters and other bytes pass unchanged.

#include <string>
#include <string_view>

namespace corvalite {

/// The character with A-Z lower-cased; every other byte as it is.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// The character with a-z upper-cased; every other byte as it is.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether the character is one of 0-9 and a-f.
constexpr bool is_lower_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

/// The text with A-Z lower-cased.
std::string ascii_lower(std::string_view text);

/// The text with a-z upper-cased.
std::string ascii_upper(std::string_view text);

/// True when the texts are equal once A-Z are lower-cased in both.
bool ascii_iequals(std::string_view a, std::string_view b);

/// True when `text` begins with `prefix`, A-Z compared without case.
bool ascii_istarts_with(std::string_view text, std::string_view prefix);

/// One field of a text line: without leading spaces and tabs, and without trailing
/// spaces, tabs and line-end characters (CR, LF).
std::string_view trim_field(std::string_view text);

}  // namespace corvalite
