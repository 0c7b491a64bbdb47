#include "common/json_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "common/utf8.hpp"

namespace corvalite::strict_json {
namespace {

constexpr const char* kEofWhileParsingList = "EOF while parsing a list";
constexpr const char* kEofWhileParsingObject = "EOF while parsing an object";
constexpr const char* kEofWhileParsingString = "EOF while parsing a string";
constexpr const char* kEofWhileParsingValue = "EOF while parsing a value";
constexpr const char* kExpectedColon = "expected `:`";
constexpr const char* kExpectedListCommaOrEnd = "expected `,` or `]`";
constexpr const char* kExpectedObjectCommaOrEnd = "expected `,` or `}`";
constexpr const char* kExpectedSomeIdent = "expected ident";
constexpr const char* kExpectedSomeValue = "expected value";
constexpr const char* kInvalidEscape = "invalid escape";
constexpr const char* kInvalidNumber = "invalid number";
constexpr const char* kNumberOutOfRange = "number out of range";
constexpr const char* kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr const char* kKeyMustBeAString = "key must be a string";
constexpr const char* kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
constexpr const char* kTrailingComma = "trailing comma";
constexpr const char* kTrailingCharacters = "trailing characters";
constexpr const char* kUnexpectedEndOfHexEscape = "unexpected end of hex escape";

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True when `value * 10 + digit` would exceed `max`.
template <class T>
bool would_overflow(T value, T digit, T max) {
    return value >= max / 10 && (value > max / 10 || digit > max % 10);
}

// Powers of ten 1e0..1e308, computed as the literals are (each one correctly rounded).
const std::array<double, 309>& pow10_table() {
    static const std::array<double, 309> table = [] {
        std::array<double, 309> t{};
        for (int e = 0; e <= 308; ++e) {
            const std::string literal = "1e" + std::to_string(e);
            std::from_chars(literal.data(), literal.data() + literal.size(), t[static_cast<std::size_t>(e)]);
        }
        return t;
    }();
    return table;
}

std::string number_description(const JsonNumber& n) {
    switch (n.kind) {
        case JsonNumber::Kind::Unsigned: return fmt::format("integer `{}`", n.u);
        case JsonNumber::Kind::Signed: return fmt::format("integer `{}`", n.i);
        case JsonNumber::Kind::Float: break;
    }
    return fmt::format("floating point `{}`", float_display(n.f));
}

// Characters that serde's debug rendering of text shows as \u{..}: controls, format
// characters, separators other than the space, private-use and non-characters, and the
// common combining marks. (Unassigned code points are left as they are.)
bool shown_as_unicode_escape(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00, 0x1F}, {0x7F, 0x9F}, {0xA0, 0xA0}, {0xAD, 0xAD}, {0x300, 0x36F}, {0x483, 0x489},
        {0x591, 0x5BD}, {0x600, 0x605}, {0x610, 0x61A}, {0x61C, 0x61C}, {0x64B, 0x65F}, {0x6DD, 0x6DD},
        {0x70F, 0x70F}, {0x890, 0x891}, {0x8E2, 0x8E2}, {0x900, 0x902}, {0x93C, 0x93C}, {0x941, 0x948},
        {0x94D, 0x94D}, {0x1680, 0x1680}, {0x180E, 0x180E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
        {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2064}, {0x2066, 0x206F}, {0x20D0, 0x20FF},
        {0x3000, 0x3000}, {0x3099, 0x309A}, {0xD800, 0xF8FF}, {0xFDD0, 0xFDEF}, {0xFE00, 0xFE0F},
        {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFF9E, 0xFF9F}, {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
    };
    for (const auto& [lo, hi] : kRanges) {
        if (c >= lo && c <= hi) return true;
    }
    return (c & 0xFFFE) == 0xFFFE;  // the non-character at the end of every plane
}

}  // namespace

std::string JsonError::message() const {
    if (line == 0) return text;
    return fmt::format("{} at line {} column {}", text, line, column);
}

std::optional<unsigned char> JsonCursor::peek() const {
    if (index_ < text_.size()) return static_cast<unsigned char>(text_[index_]);
    return std::nullopt;
}

unsigned char JsonCursor::peek_or_null() const { return peek().value_or('\0'); }

std::optional<unsigned char> JsonCursor::next_char() {
    if (index_ >= text_.size()) return std::nullopt;
    return static_cast<unsigned char>(text_[index_++]);
}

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
    return placed(std::move(text), std::min(text_.size(), index_ + 1));
}

JsonError JsonCursor::fix_position(JsonError e) const {
    if (e.line != 0) return e;
    return error(std::move(e.text));
}

JsonStatus JsonCursor::parse_ident(std::string_view rest) {
    for (const char expected : rest) {
        const auto c = next_char();
        if (!c) return error(kEofWhileParsingValue);
        if (*c != static_cast<unsigned char>(expected)) return error(kExpectedSomeIdent);
    }
    return std::nullopt;
}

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
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) return error(kLoneLeadingSurrogate);
    if (n1 < 0xD800 || n1 > 0xDBFF) {
        append_utf8(out, n1);
        return std::nullopt;
    }
    // A leading surrogate must be followed by an escaped trailing one.
    for (const unsigned char expected : {'\\', 'u'}) {
        unsigned char next = 0;
        if (auto e = peek_or_eof(next)) return e;
        eat_char();
        if (next != expected) return error(kUnexpectedEndOfHexEscape);
    }
    std::uint16_t n2 = 0;
    if (auto e = decode_hex_escape(n2)) return e;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return error(kLoneLeadingSurrogate);
    append_utf8(out, 0x10000 + ((char32_t(n1) - 0xD800) << 10) + (char32_t(n2) - 0xDC00));
    return std::nullopt;
}

JsonStatus JsonCursor::parse_str(std::string& out) {
    out.clear();
    std::size_t start = index_;
    for (;;) {
        unsigned char c = 0;
        if (auto e = skip_to_string_special(c)) return e;
        out.append(text_.substr(start, index_ - start));
        ++index_;
        if (c == '"') return std::nullopt;
        if (c != '\\') return error(kControlCharacter);
        if (auto e = parse_escape(out)) return e;
        start = index_;
    }
}

JsonStatus JsonCursor::ignore_escape() {
    unsigned char c = 0;
    if (auto e = next_or_eof(c)) return e;
    switch (c) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            return std::nullopt;
        case 'u': {
            // Any four hex digits will do: whether they pair up does not matter here.
            std::uint16_t ignored = 0;
            return decode_hex_escape(ignored);
        }
        default: return error(kInvalidEscape);
    }
}

// Moves over the plain bytes of a string up to its next quote, backslash or control
// byte, which is left unread in `special`; running out of text is the end-of-file error.
JsonStatus JsonCursor::skip_to_string_special(unsigned char& special) {
    while (index_ < text_.size()) {
        special = static_cast<unsigned char>(text_[index_]);
        if (special == '"' || special == '\\' || special < 0x20) return std::nullopt;
        ++index_;
    }
    return error(kEofWhileParsingString);
}

JsonStatus JsonCursor::ignore_str() {
    for (;;) {
        unsigned char c = 0;
        if (auto e = skip_to_string_special(c)) return e;
        if (c == '"') {
            ++index_;
            return std::nullopt;
        }
        if (c != '\\') return error(kControlCharacter);
        ++index_;
        if (auto e = ignore_escape()) return e;
    }
}

JsonStatus JsonCursor::ignore_exponent() {
    eat_char();
    const unsigned char sign = peek_or_null();
    if (sign == '+' || sign == '-') eat_char();
    const auto first = next_char();
    if (!first || !is_digit(*first)) return error(kInvalidNumber);
    while (is_digit(peek_or_null())) eat_char();
    return std::nullopt;
}

JsonStatus JsonCursor::ignore_decimal() {
    eat_char();
    bool at_least_one_digit = false;
    while (is_digit(peek_or_null())) {
        eat_char();
        at_least_one_digit = true;
    }
    if (!at_least_one_digit) return peek_error(kInvalidNumber);
    const unsigned char c = peek_or_null();
    if (c == 'e' || c == 'E') return ignore_exponent();
    return std::nullopt;
}

JsonStatus JsonCursor::ignore_integer() {
    const auto first = next_char();
    if (first && *first == '0') {
        // Only one leading zero.
        if (is_digit(peek_or_null())) return peek_error(kInvalidNumber);
    } else if (first && *first >= '1' && *first <= '9') {
        while (is_digit(peek_or_null())) eat_char();
    } else {
        return error(kInvalidNumber);
    }
    const unsigned char c = peek_or_null();
    if (c == '.') return ignore_decimal();
    if (c == 'e' || c == 'E') return ignore_exponent();
    return std::nullopt;
}

JsonStatus JsonCursor::ignore_value() {
    // Iterative with an explicit stack of open frames, so deep nesting cannot
    // exhaust the call stack.
    frames_.clear();
    std::optional<unsigned char> enclosing;
    for (;;) {
        const auto peeked = parse_whitespace();
        if (!peeked) return peek_error(kEofWhileParsingValue);
        std::optional<unsigned char> frame;
        switch (*peeked) {
            case 'n':
                eat_char();
                if (auto e = parse_ident("ull")) return e;
                break;
            case 't':
                eat_char();
                if (auto e = parse_ident("rue")) return e;
                break;
            case 'f':
                eat_char();
                if (auto e = parse_ident("alse")) return e;
                break;
            case '-':
                eat_char();
                if (auto e = ignore_integer()) return e;
                break;
            case '"':
                eat_char();
                if (auto e = ignore_str()) return e;
                break;
            case '[':
            case '{':
                if (enclosing) frames_.push_back(*enclosing);
                enclosing.reset();
                eat_char();
                frame = *peeked;
                break;
            default:
                if (!is_digit(*peeked)) return peek_error(kExpectedSomeValue);
                if (auto e = ignore_integer()) return e;
                break;
        }

        bool accept_comma;
        unsigned char current;
        if (frame) {
            accept_comma = false;
            current = *frame;
        } else if (enclosing) {
            accept_comma = true;
            current = *enclosing;
            enclosing.reset();
        } else if (!frames_.empty()) {
            accept_comma = true;
            current = frames_.back();
            frames_.pop_back();
        } else {
            return std::nullopt;
        }

        for (;;) {
            const auto c = parse_whitespace();
            if (!c) return peek_error(current == '[' ? kEofWhileParsingList : kEofWhileParsingObject);
            if (*c == ',' && accept_comma) {
                eat_char();
                break;
            }
            const bool closes = (*c == ']' && current == '[') || (*c == '}' && current == '{');
            if (!closes) {
                if (accept_comma)
                    return peek_error(current == '[' ? kExpectedListCommaOrEnd : kExpectedObjectCommaOrEnd);
                break;
            }
            eat_char();
            if (frames_.empty()) return std::nullopt;
            current = frames_.back();
            frames_.pop_back();
            accept_comma = true;
        }

        if (current == '{') {
            const auto quote = parse_whitespace();
            if (!quote) return peek_error(kEofWhileParsingObject);
            if (*quote != '"') return peek_error(kKeyMustBeAString);
            eat_char();
            if (auto e = ignore_str()) return e;
            const auto colon = parse_whitespace();
            if (!colon) return peek_error(kEofWhileParsingObject);
            if (*colon != ':') return peek_error(kExpectedColon);
            eat_char();
        }
        enclosing = current;
    }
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
    return peek_error(*c == ',' ? kTrailingComma : kTrailingCharacters);
}

JsonStatus JsonCursor::end_seq() {
    const auto c = parse_whitespace();
    if (!c) return peek_error(kEofWhileParsingList);
    if (*c == ']') {
        eat_char();
        return std::nullopt;
    }
    if (*c == ',') {
        eat_char();
        const auto next = parse_whitespace();
        return peek_error(next && *next == ']' ? kTrailingComma : kTrailingCharacters);
    }
    return peek_error(kTrailingCharacters);
}

JsonStatus JsonCursor::end() {
    if (parse_whitespace()) return peek_error(kTrailingCharacters);
    return std::nullopt;
}

JsonStatus JsonCursor::f64_from_parts(bool positive, std::uint64_t significand, int exponent, double& out) {
    // The same steps serde_json takes without exact float parsing, so that the value
    // (and its display in messages) comes out the same.
    const auto& pow10 = pow10_table();
    double f = static_cast<double>(significand);
    for (;;) {
        const unsigned magnitude = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
        if (magnitude < pow10.size()) {
            if (exponent >= 0) {
                f *= pow10[magnitude];
                if (std::isinf(f)) return error(kNumberOutOfRange);
            } else {
                f /= pow10[magnitude];
            }
            break;
        }
        if (f == 0.0) break;
        if (exponent >= 0) return error(kNumberOutOfRange);
        f /= 1e308;
        exponent += 308;
    }
    out = positive ? f : -f;
    return std::nullopt;
}

JsonStatus JsonCursor::parse_exponent(bool positive, std::uint64_t significand, int starting_exp, double& out) {
    eat_char();
    bool positive_exp = true;
    const unsigned char sign = peek_or_null();
    if (sign == '+') {
        eat_char();
    } else if (sign == '-') {
        eat_char();
        positive_exp = false;
    }
    const auto first = next_char();
    if (!first) return error(kEofWhileParsingValue);
    if (!is_digit(*first)) return error(kInvalidNumber);
    int exp = *first - '0';
    while (is_digit(peek_or_null())) {
        const int digit = peek_or_null() - '0';
        eat_char();
        if (would_overflow(exp, digit, std::numeric_limits<int>::max())) {
            // An exponent past int: a non-zero value this large is out of range, anything else is zero.
            if (significand != 0 && positive_exp) return error(kNumberOutOfRange);
            while (is_digit(peek_or_null())) eat_char();
            out = positive ? 0.0 : -0.0;
            return std::nullopt;
        }
        exp = exp * 10 + digit;
    }
    const long long wide = positive_exp ? static_cast<long long>(starting_exp) + exp
                                        : static_cast<long long>(starting_exp) - exp;
    const int final_exp = static_cast<int>(std::clamp<long long>(wide, std::numeric_limits<int>::min(),
                                                                 std::numeric_limits<int>::max()));
    return f64_from_parts(positive, significand, final_exp, out);
}

JsonStatus JsonCursor::parse_decimal_overflow(bool positive, std::uint64_t significand, int exponent, double& out) {
    // Digits past what fits are dropped.
    while (is_digit(peek_or_null())) eat_char();
    const unsigned char c = peek_or_null();
    if (c == 'e' || c == 'E') return parse_exponent(positive, significand, exponent, out);
    return f64_from_parts(positive, significand, exponent, out);
}

JsonStatus JsonCursor::parse_decimal(bool positive, std::uint64_t significand, int exponent, double& out) {
    eat_char();
    while (is_digit(peek_or_null())) {
        const auto digit = static_cast<std::uint64_t>(peek_or_null() - '0');
        if (would_overflow(significand, digit, std::numeric_limits<std::uint64_t>::max()))
            return parse_decimal_overflow(positive, significand, exponent, out);
        eat_char();
        significand = significand * 10 + digit;
        --exponent;
    }
    if (exponent == 0) return peek_error(peek() ? kInvalidNumber : kEofWhileParsingValue);
    const unsigned char c = peek_or_null();
    if (c == 'e' || c == 'E') return parse_exponent(positive, significand, exponent, out);
    return f64_from_parts(positive, significand, exponent, out);
}

JsonStatus JsonCursor::parse_long_integer(bool positive, std::uint64_t significand, double& out) {
    int exponent = 0;
    for (;;) {
        const unsigned char c = peek_or_null();
        if (is_digit(c)) {
            eat_char();
            ++exponent;
        } else if (c == '.') {
            return parse_decimal(positive, significand, exponent, out);
        } else if (c == 'e' || c == 'E') {
            return parse_exponent(positive, significand, exponent, out);
        } else {
            return f64_from_parts(positive, significand, exponent, out);
        }
    }
}

JsonStatus JsonCursor::parse_number(bool positive, std::uint64_t significand, JsonNumber& out) {
    const unsigned char c = peek_or_null();
    if (c == '.' || c == 'e' || c == 'E') {
        out.kind = JsonNumber::Kind::Float;
        return c == '.' ? parse_decimal(positive, significand, 0, out.f) : parse_exponent(positive, significand, 0, out.f);
    }
    if (positive) {
        out.kind = JsonNumber::Kind::Unsigned;
        out.u = significand;
    } else if (significand == 0 || significand > std::uint64_t(1) << 63) {
        // -0, and anything below the smallest signed integer, become floats.
        out.kind = JsonNumber::Kind::Float;
        out.f = -static_cast<double>(significand);
    } else {
        out.kind = JsonNumber::Kind::Signed;
        out.i = static_cast<std::int64_t>(0 - significand);
    }
    return std::nullopt;
}

JsonStatus JsonCursor::parse_integer(bool positive, JsonNumber& out) {
    const auto first = next_char();
    if (!first) return error(kEofWhileParsingValue);
    if (*first == '0') {
        if (is_digit(peek_or_null())) return peek_error(kInvalidNumber);
        return parse_number(positive, 0, out);
    }
    if (*first < '1' || *first > '9') return error(kInvalidNumber);
    std::uint64_t significand = *first - '0';
    for (;;) {
        const unsigned char c = peek_or_null();
        if (!is_digit(c)) return parse_number(positive, significand, out);
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (would_overflow(significand, digit, std::numeric_limits<std::uint64_t>::max())) {
            out.kind = JsonNumber::Kind::Float;
            return parse_long_integer(positive, significand, out.f);
        }
        eat_char();
        significand = significand * 10 + digit;
    }
}

JsonStatus JsonCursor::parse_number_token(JsonNumber& out) {
    const bool positive = peek_or_null() != '-';
    if (!positive) eat_char();
    return parse_integer(positive, out);
}

JsonError JsonCursor::peek_invalid_type(std::string_view expected) {
    std::string unexpected;
    switch (peek_or_null()) {
        case 'n':
            eat_char();
            if (auto e = parse_ident("ull")) return *e;
            unexpected = "null";
            break;
        case 't':
            eat_char();
            if (auto e = parse_ident("rue")) return *e;
            unexpected = "boolean `true`";
            break;
        case 'f':
            eat_char();
            if (auto e = parse_ident("alse")) return *e;
            unexpected = "boolean `false`";
            break;
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': {
            JsonNumber number;
            if (auto e = parse_number_token(number)) return *e;
            unexpected = number_description(number);
            break;
        }
        case '"': {
            eat_char();
            std::string value;
            if (auto e = parse_str(value)) return *e;
            unexpected = describe_string_value(value);
            break;
        }
        case '[': unexpected = "sequence"; break;
        case '{': unexpected = "map"; break;
        default: return peek_error(kExpectedSomeValue);
    }
    return fix_position(invalid_type(unexpected, expected));
}

namespace {

// Inside a list or an object: white space, the comma that every member but the first
// needs, white space again; `start` gets the next member's first byte, or stays empty
// at the closing byte, which is left for the caller.
JsonStatus next_member_start(JsonCursor& cursor, bool& first, unsigned char close, const char* eof_error,
                             const char* comma_or_end_error, std::optional<unsigned char>& start) {
    start.reset();
    auto c = cursor.parse_whitespace();
    if (!c) return cursor.peek_error(eof_error);
    if (*c == close) return std::nullopt;
    if (*c == ',' && !first) {
        cursor.eat_char();
        c = cursor.parse_whitespace();
    } else if (first) {
        first = false;
    } else {
        return cursor.peek_error(comma_or_end_error);
    }
    if (!c) return cursor.peek_error(kEofWhileParsingValue);
    if (*c == close) return cursor.peek_error(kTrailingComma);
    start = c;
    return std::nullopt;
}

}  // namespace

JsonStatus SeqAccess::next_element(bool& has_element) {
    std::optional<unsigned char> start;
    JsonStatus status = next_member_start(cursor_, first_, ']', kEofWhileParsingList, kExpectedListCommaOrEnd, start);
    has_element = start.has_value();
    return status;
}

JsonStatus MapAccess::next_key(std::optional<std::string>& key) {
    key.reset();
    std::optional<unsigned char> start;
    if (auto e = next_member_start(cursor_, first_, '}', kEofWhileParsingObject, kExpectedObjectCommaOrEnd, start))
        return e;
    if (!start) return std::nullopt;
    if (*start != '"') return cursor_.peek_error(kKeyMustBeAString);
    cursor_.eat_char();
    std::string name;
    if (auto e = cursor_.parse_str(name)) return e;
    key = std::move(name);
    return std::nullopt;
}

JsonStatus read_string(JsonCursor& cursor, std::string& out) {
    unsigned char first = 0;
    if (auto e = cursor.peek_value(first)) return e;
    JsonStatus result;
    if (first == '"') {
        cursor.eat_char();
        result = cursor.parse_str(out);
    } else {
        result = cursor.peek_invalid_type("a string");
    }
    if (result) return cursor.fix_position(std::move(*result));
    return std::nullopt;
}

JsonStatus read_f64(JsonCursor& cursor, double& out) {
    unsigned char first = 0;
    if (auto e = cursor.peek_value(first)) return e;
    JsonStatus result;
    if (first == '-' || is_digit(first)) {
        JsonNumber number;
        result = cursor.parse_number_token(number);
        if (!result) {
            switch (number.kind) {
                case JsonNumber::Kind::Unsigned: out = static_cast<double>(number.u); break;
                case JsonNumber::Kind::Signed: out = static_cast<double>(number.i); break;
                case JsonNumber::Kind::Float: out = number.f; break;
            }
        }
    } else {
        result = cursor.peek_invalid_type("f64");
    }
    if (result) return cursor.fix_position(std::move(*result));
    return std::nullopt;
}

// The closing bracket or brace is read even when the contents failed: an error raised
// without a place (a missing or duplicate key, a short array) is then placed after it.
// Without `visit_map` only the array form is accepted.
JsonStatus read_struct(JsonCursor& cursor, std::string_view expecting,
                       const std::function<JsonStatus(SeqAccess&)>& visit_seq,
                       const std::function<JsonStatus(MapAccess&)>& visit_map) {
    unsigned char first = 0;
    if (auto e = cursor.peek_value(first)) return e;
    JsonStatus result;
    if (first == '[') {
        cursor.eat_char();
        SeqAccess seq(cursor);
        result = visit_seq(seq);
        JsonStatus closing = cursor.end_seq();
        if (!result) result = std::move(closing);
    } else if (first == '{' && visit_map) {
        cursor.eat_char();
        MapAccess map(cursor);
        result = visit_map(map);
        JsonStatus closing = cursor.end_map();
        if (!result) result = std::move(closing);
    } else {
        result = cursor.peek_invalid_type(expecting);
    }
    if (result) return cursor.fix_position(std::move(*result));
    return std::nullopt;
}

JsonStatus read_list(JsonCursor& cursor, const std::function<JsonStatus(SeqAccess&)>& visit_seq) {
    return read_struct(cursor, "a sequence", visit_seq, nullptr);
}

std::string describe_string_value(std::string_view value) {
    std::string out = "string \"";
    for (std::size_t pos = 0; pos < value.size();) {
        const char32_t c = next_code_point(value, pos);
        switch (c) {
            case U'\0': out += "\\0"; continue;
            case U'\t': out += "\\t"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\\': out += "\\\\"; continue;
            case U'"': out += "\\\""; continue;
            default: break;
        }
        if (shown_as_unicode_escape(c)) {
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
            append_utf8(out, c);
        }
    }
    out += '"';
    return out;
}

JsonError invalid_type(std::string_view unexpected, std::string_view expected) {
    return JsonError{fmt::format("invalid type: {}, expected {}", unexpected, expected)};
}

std::string float_display(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Shortest round-trip digits, then written out in plain positional form.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e_pos = sci.find('e');
    std::string_view mantissa = sci.substr(0, e_pos);
    int exponent = 0;
    std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }
    // digits d1 d2 ... dn stand for d1.d2...dn x 10^exponent
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace corvalite::strict_json
