/*
 * Lower-cases UTF-8 text byte by byte for substring matching. It maps A-Z and two multi-byte code
 * points whose lower case is ASCII, and copies every other byte unchanged, so all other UTF-8
 * sequences stay intact.
 */
#include "detect/text_match.hpp"

namespace corvalite {

std::string lower_for_matching(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x84 &&
                   static_cast<unsigned char>(text[i + 2]) == 0xAA) {
            out += 'k';  // U+212A KELVIN SIGN
            i += 2;
        } else if (c == 0xC4 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB0) {
            out += "i\xCC\x87";  // U+0130 -> "i" U+0307
            i += 1;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace corvalite
