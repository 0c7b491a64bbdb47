#include "console/safe_text.hpp"

#include <cstdint>

#include "common/utf8.hpp"

namespace corvalite::console {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

/// The bidi controls (marks, embeddings, overrides, isolates), the zero-width space and
/// joiners, and the line and paragraph separators: in a terminal with bidi support they
/// reorder or hide the rest of a line.
bool is_reordering_or_invisible(char32_t cp) {
    return cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

bool is_unsafe(char32_t cp) { return is_control(cp) || is_reordering_or_invisible(cp); }

/// The safe text of at most `limit` code points; more are marked with "...".
std::string safe_text(std::string_view text, std::size_t limit) {
    const std::string valid = utf8_lossy(text);
    std::string safe;
    safe.reserve(valid.size());
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < valid.size(); ++count) {
        if (count == limit) return safe + "...";
        const char32_t cp = next_code_point(valid, pos);
        append_utf8(safe, is_unsafe(cp) ? kReplacement : cp);
    }
    return safe;
}

}  // namespace

std::string console_safe_text(std::string_view text) { return safe_text(text, SIZE_MAX); }

std::string console_safe_excerpt(std::string_view text) { return safe_text(text, kServiceTextMaxCodePoints); }

}  // namespace corvalite::console
