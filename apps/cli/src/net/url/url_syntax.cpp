/*
 * Stateless predicates and one cleaning helper over string views: which schemes are special and
 * their default ports, dot-segment and drive-letter tests, and trimming of raw input before
 * parsing.
 */
#include "net/url/url_syntax.hpp"

#include "common/ascii.hpp"

namespace corvalite::net::url_syntax {

bool is_special_scheme(std::string_view s) {
    return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

std::optional<std::uint16_t> default_port(std::string_view s) {
    if (s == "http" || s == "ws") return 80;
    if (s == "https" || s == "wss") return 443;
    if (s == "ftp") return 21;
    return std::nullopt;
}

// The escape is matched without regard to case, so "%2E" counts as well as "%2e".
bool is_single_dot_segment(std::string_view s) { return s == "." || ascii_iequals(s, "%2e"); }

bool is_double_dot_segment(std::string_view s) {
    return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") || ascii_iequals(s, "%2e%2e");
}

bool is_windows_drive_letter(std::string_view s) {
    // The cast keeps bytes above 0x7F from reaching is_alpha as negative values; "C|" and "c:"
    // pass, "1:" fails.
    return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    // "C:/x" and "C:" pass, while "C:x" fails because its third character is not a delimiter.
    return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

std::string clean_input(std::string_view text) {
    // Comparing the unsigned byte keeps bytes from 0x80 up out of the trim; "  a\tb\n" becomes
    // "ab".
    const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

}  // namespace corvalite::net::url_syntax
