#include "console/safe_text.hpp"

#include "common/utf8.hpp"

namespace corvalite::console {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string console_safe_text(std::string_view text) {
    const std::string valid = utf8_lossy(text);
    std::string safe;
    safe.reserve(valid.size());
    for (std::size_t pos = 0; pos < valid.size();) {
        const char32_t cp = next_code_point(valid, pos);
        append_utf8(safe, is_control(cp) ? kReplacement : cp);
    }
    return safe;
}

}  // namespace corvalite::console
