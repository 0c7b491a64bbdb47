#include "common/sha256_text.hpp"

#include <fmt/format.h>

#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace corvalite {

Result<std::string> normalize_sha256_hex(std::string_view value, std::string_view label) {
    const std::string digest = ascii_lower(trim_unicode_white_space(value));
    // Length is counted in bytes, so a non-ASCII letter already fails here.
    if (digest.size() != 64) return Error(fmt::format("{} must be a 64-character SHA256 hex string", label));
    for (const char c : digest) {
        if (!is_lower_hex_digit(c)) return Error(fmt::format("{} contains non-hexadecimal characters", label));
    }
    return digest;
}

}  // namespace corvalite
