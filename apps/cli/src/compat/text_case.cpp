/*
 * Lowers text byte by byte for catalogue matching, folding ASCII capitals and the three-byte
 * Kelvin sign and copying every other byte unchanged.
 */
#include "compat/text_case.hpp"

namespace corvalite {

std::string lower_for_catalog_match(std::string_view text) {
    static constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";  // U+212A
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (text.compare(i, kKelvinSign.size(), kKelvinSign) == 0) {
            out += 'k';
            // Skips the sign's two remaining bytes, so the sign followed by "B" yields "kb".
            i += kKelvinSign.size() - 1;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace corvalite
