/*
 * Zero-extends each byte into a 16-bit unit after the byte-order mark: "ab" little-endian is FF FE
 * 61 00 62 00.
 */
#include "support/utf16_text.hpp"

namespace corvalite::testing {

std::string utf16(std::string_view ascii, bool big_endian) {
    std::string out = big_endian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (const char c : ascii) {
        if (big_endian) out += '\0';
        out += c;
        if (!big_endian) out += '\0';
    }
    return out;
}

}  // namespace corvalite::testing
