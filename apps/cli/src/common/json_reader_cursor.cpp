// The cursor's own steps: position and errors, white space, keywords, strings with their
// escapes, and the ends of objects, lists and the document.

#include <algorithm>

#include "common/json_reader.hpp"
#include "common/json_reader_parts.hpp"
#include "common/utf8.hpp"

namespace corvalite::strict_json {
namespace {

// Maps a hex digit of either case to 0–15 and any other byte to -1, which decode_hex_escape turns
// into an invalid-escape error.
int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<unsigned char> JsonCursor::peek() const {
    if (index_ < text_.size()) return static_cast<unsigned char>(text_[index_]);
    return std::nullopt;
}

// End of text reads as NUL here, so digit, sign and exponent tests simply fail there; a real NUL
// byte in the text is treated the same way.
unsigned char JsonCursor::peek_or_null() const { return peek().value_or('\0'); }

std::optional<unsigned char> JsonCursor::next_char() {
    if (index_ >= text_.size()) return std::nullopt;
    return static_cast<unsigned char>(text_[index_++]);
}

// Only these four bytes count as white space; the first other byte is returned unconsumed, and
// nothing is returned at the end of the text.
std::optional<unsigned char> JsonCursor::parse_whitespace() {
    for (;;) {
        const auto c = peek();
        if (c && (*c == ' ' || *c == '\n' || *c == '\t' || *c == '\r')) {
            eat_char();
            continue;
        }
        return c;
    }
}

JsonStatus JsonCursor::peek_value(unsigned char& first) {
    const auto c = parse_whitespace();
    // At the end of the text peek_error clamps to the text size, so the error is placed at the
    // very end.
    if (!c) return peek_error(kEofWhileParsingValue);
    first = *c;
    return std::nullopt;
}

JsonError JsonCursor::placed(std::string text, std::size_t index) const {
    JsonError e{std::move(text), 1, 0};
    for (std::size_t i = 0; i < index; ++i) {
        if (text_[i] == '\n') {
            ++e.line;
            e.column = 0;
        } else {
            ++e.column;
        }
    }
    return e;
}

JsonError JsonCursor::error(std::string text) const { return placed(std::move(text), index_); }

JsonError JsonCursor::peek_error(std::string text) const {
    // Clamped so that an error found at the end of the text is placed at the end, not past it.
    return placed(std::move(text), std::min(text_.size(), index_ + 1));
}

JsonError JsonCursor::fix_position(JsonError e) const {
    if (e.line != 0) return e;
    return error(std::move(e.text));
}

// Matches the rest of a keyword whose first byte the caller consumed; each byte is consumed before
// it is checked, so a mismatch or the end of the text is placed just after it.
JsonStatus JsonCursor::parse_ident(std::string_view rest) {
    for (const char expected : rest) {
        const auto c = next_char();
        if (!c) return error(kEofWhileParsingValue);
        if (*c != static_cast<unsigned char>(expected)) return error(kExpectedSomeIdent);
    }
    return std::nullopt;
}

// This and peek_or_eof serve string reading only, hence the string EOF text; this one consumes the
// byte, while peek_or_eof leaves it.
JsonStatus JsonCursor::next_or_eof(unsigned char& out) {
    const auto c = next_char();
    if (!c) return error(kEofWhileParsingString);
    out = *c;
    return std::nullopt;
}

JsonStatus JsonCursor::peek_or_eof(unsigned char& out) {
    const auto c = peek();
    if (!c) return error(kEofWhileParsingString);
    out = *c;
    return std::nullopt;
}

JsonStatus JsonCursor::decode_hex_escape(std::uint16_t& out) {
    // All four digits must be present, or the cursor jumps to the end so that the EOF error is
    // placed there; each digit is consumed before it is checked, so a bad one is reported just
    // after itself; e.g. "00e9" gives 0x00E9.
    if (index_ + 4 > text_.size()) {
        index_ = text_.size();
        return error(kEofWhileParsingString);
    }
    std::uint16_t n = 0;
    for (int k = 0; k < 4; ++k) {
        const int v = hex_value(static_cast<unsigned char>(text_[index_]));
        ++index_;
        if (v < 0) return error(kInvalidEscape);
        n = static_cast<std::uint16_t>((n << 4) + v);
    }
    out = n;
    return std::nullopt;
}

// The backslash has been consumed; the escaped byte or code point is appended to `out`, code
// points as UTF-8.
JsonStatus JsonCursor::parse_escape(std::string& out) {
    unsigned char c = 0;
    if (auto e = next_or_eof(c)) return e;
    switch (c) {
        case '"': out += '"'; return std::nullopt;
        case '\\': out += '\\'; return std::nullopt;
        case '/': out += '/'; return std::nullopt;
        case 'b': out += '\b'; return std::nullopt;
        case 'f': out += '\f'; return std::nullopt;
        case 'n': out += '\n'; return std::nullopt;
        case 'r': out += '\r'; return std::nullopt;
        case 't': out += '\t'; return std::nullopt;
        case 'u': break;
        default: return error(kInvalidEscape);
    }
    std::uint16_t n1 = 0;
    if (auto e = decode_hex_escape(n1)) return e;
    // A trailing surrogate with no leading one before it is refused with the same text as an
    // unpaired leading one.
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) return error(kLoneLeadingSurrogate);
    if (n1 < 0xD800 || n1 > 0xDBFF) {
        append_utf8(out, n1);
        return std::nullopt;
    }
    // A leading surrogate must be followed by an escaped trailing one.
    for (const unsigned char expected : {'\\', 'u'}) {
        // Each of the two bytes is consumed before the comparison, so a mismatch is placed just
        // after the wrong byte.
        unsigned char next = 0;
        if (auto e = peek_or_eof(next)) return e;
        eat_char();
        if (next != expected) return error(kUnexpectedEndOfHexEscape);
    }
    std::uint16_t n2 = 0;
    if (auto e = decode_hex_escape(n2)) return e;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return error(kLoneLeadingSurrogate);
    // Joins the pair into one code point: e.g. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    append_utf8(out, 0x10000 + ((char32_t(n1) - 0xD800) << 10) + (char32_t(n2) - 0xDC00));
    return std::nullopt;
}

JsonStatus JsonCursor::parse_str(std::string& out) {
    // `out` is cleared first, and on error it keeps whatever was decoded up to that point.
    out.clear();
    std::size_t start = index_;
    for (;;) {
        unsigned char c = 0;
        if (auto e = skip_to_string_special(c)) return e;
        // Plain bytes between special ones are copied as one run rather than byte by byte.
        out.append(text_.substr(start, index_ - start));
        // The special byte is consumed before it is judged, so a control-character error is placed
        // just after it.
        ++index_;
        if (c == '"') return std::nullopt;
        if (c != '\\') return error(kControlCharacter);
        if (auto e = parse_escape(out)) return e;
        start = index_;
    }
}

// Moves over the plain bytes of a string up to its next quote, backslash or control
// byte, which is left unread in `special`; running out of text is the end-of-file error.
JsonStatus JsonCursor::skip_to_string_special(unsigned char& special) {
    while (index_ < text_.size()) {
        special = static_cast<unsigned char>(text_[index_]);
        // Bytes of 0x80 and above pass as plain, so UTF-8 sequences are copied without being
        // checked here.
        if (special == '"' || special == '\\' || special < 0x20) return std::nullopt;
        ++index_;
    }
    return error(kEofWhileParsingString);
}

JsonStatus JsonCursor::parse_object_colon() {
    const auto c = parse_whitespace();
    if (!c) return peek_error(kEofWhileParsingObject);
    if (*c != ':') return peek_error(kExpectedColon);
    eat_char();
    return std::nullopt;
}

JsonStatus JsonCursor::end_map() {
    const auto c = parse_whitespace();
    if (!c) return peek_error(kEofWhileParsingObject);
    if (*c == '}') {
        eat_char();
        return std::nullopt;
    }
    // A comma left before the brace counts as a trailing comma; any other byte counts as trailing
    // characters.
    return peek_error(*c == ',' ? kTrailingComma : kTrailingCharacters);
}

JsonStatus JsonCursor::end_seq() {
    const auto c = parse_whitespace();
    if (!c) return peek_error(kEofWhileParsingList);
    if (*c == ']') {
        eat_char();
        return std::nullopt;
    }
    // After a comma, a closing bracket means a trailing comma, while a further value, as when an
    // array form holds more values than its record has fields, is reported as trailing characters.
    if (*c == ',') {
        eat_char();
        const auto next = parse_whitespace();
        return peek_error(next && *next == ']' ? kTrailingComma : kTrailingCharacters);
    }
    return peek_error(kTrailingCharacters);
}

JsonStatus JsonCursor::end() {
    // Any byte other than white space after the document is an error placed on that byte.
    if (parse_whitespace()) return peek_error(kTrailingCharacters);
    return std::nullopt;
}

}  // namespace corvalite::strict_json
