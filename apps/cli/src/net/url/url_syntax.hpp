#pragma once
// The small rules of address syntax that the URL parser applies in several of its
// states: schemes, dot segments, Windows drive letters and the cleaning of the input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvalite::net::url_syntax {

inline bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

/// http, https, ws, wss, ftp and file: the schemes with a host and a path of segments.
bool is_special_scheme(std::string_view scheme);

/// The port a special scheme uses when none is written (file has none).
std::optional<std::uint16_t> default_port(std::string_view scheme);

/// "." or its escaped form "%2e".
bool is_single_dot_segment(std::string_view segment);

/// ".." or one of its escaped forms (".%2e", "%2e.", "%2e%2e").
bool is_double_dot_segment(std::string_view segment);

/// A letter followed by ":" or "|" ("C:", "c|").
bool is_windows_drive_letter(std::string_view text);

/// A letter followed by ":", as a file address's path keeps it.
bool is_normalized_windows_drive_letter(std::string_view text);

/// A drive letter at the start of `text` that is all of it or ends at "/", "\", "?" or "#".
bool starts_with_windows_drive_letter(std::string_view text);

/// The input without leading and trailing C0 controls and spaces, and without tabs and
/// line breaks anywhere.
std::string clean_input(std::string_view text);

}  // namespace corvalite::net::url_syntax
