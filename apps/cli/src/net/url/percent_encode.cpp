/*
 * Escapes single bytes for one part of a URL and turns "%XX" escapes back into bytes. In in_set,
 * each wider set tests the narrower one through recursion and then adds its own bytes, so every
 * set keeps the bytes that the first test catches.
 */
#include "net/url/percent_encode.hpp"

namespace corvalite::net {
namespace {

bool in_set(unsigned char b, PercentEncodeSet set) {
    if (b < 0x20 || b > 0x7E) return true;
    switch (set) {
        case PercentEncodeSet::C0Control: return false;
        case PercentEncodeSet::Fragment: return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
        case PercentEncodeSet::Query: return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
        // SpecialQuery equals Query plus the apostrophe, and Userinfo includes every byte of Path.
        case PercentEncodeSet::SpecialQuery: return in_set(b, PercentEncodeSet::Query) || b == '\'';
        case PercentEncodeSet::Path:
            return in_set(b, PercentEncodeSet::Query) || b == '?' || b == '`' || b == '{' || b == '}';
        case PercentEncodeSet::Userinfo:
            return in_set(b, PercentEncodeSet::Path) || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
                   (b >= '[' && b <= '^') || b == '|';
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void append_percent_encoded(std::string& out, unsigned char byte, PercentEncodeSet set) {
    if (!in_set(byte, set)) {
        out += static_cast<char>(byte);
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    // The high nibble comes first: a space, 0x20, becomes "%20".
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two hex digits must follow the "%": "%41" gives "A", while "%4" at the end or "%G1"
        // stays as written, and decoding never fails.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace corvalite::net
