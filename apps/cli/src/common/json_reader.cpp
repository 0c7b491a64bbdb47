/*
 * Provides the pieces of the strict_json reader: type-mismatch reporting, the member loop that
 * lists and objects share, typed readers for strings, doubles and structs, and the texts shown in
 * error messages. Each reader peeks at the first byte of the next value and branches on it. On
 * failure it passes the error through fix_position before returning. When a value has the wrong
 * type, that value is still parsed so the message can name what was found, as in "invalid type: X,
 * expected Y".
 */
#include "common/json_reader.hpp"

#include <charconv>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "common/json_reader_parts.hpp"
#include "common/utf8.hpp"

namespace corvalite::strict_json {
namespace {

std::string number_description(const JsonNumber& n) {
    switch (n.kind) {
        // Integers are shown as written. Floats go through float_display, so a whole value such as
        // 2.0 reads "2.0".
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
        {0x00, 0x1F},        {0x7F, 0x9F},     {0xA0, 0xA0},     {0xAD, 0xAD},       {0x300, 0x36F},
        {0x483, 0x489},      {0x591, 0x5BD},   {0x600, 0x605},   {0x610, 0x61A},     {0x61C, 0x61C},
        {0x64B, 0x65F},      {0x6DD, 0x6DD},   {0x70F, 0x70F},   {0x890, 0x891},     {0x8E2, 0x8E2},
        {0x900, 0x902},      {0x93C, 0x93C},   {0x941, 0x948},   {0x94D, 0x94D},     {0x1680, 0x1680},
        {0x180E, 0x180E},    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x2000, 0x200F},   {0x2028, 0x202F},
        {0x205F, 0x2064},    {0x2066, 0x206F}, {0x20D0, 0x20FF}, {0x3000, 0x3000},   {0x3099, 0x309A},
        {0xD800, 0xF8FF},    {0xFDD0, 0xFDEF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},
        {0xFF9E, 0xFF9F},    {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
        {0xF0000, 0x10FFFF},
    };
    // The ranges are tried in order, and the first one that contains c answers.
    for (const auto& [lo, hi] : kRanges) {
        if (c >= lo && c <= hi) return true;
    }
    // Catches U+xFFFE and U+xFFFF in every plane; for example, 0x1FFFF & 0xFFFE gives 0xFFFE.
    return (c & 0xFFFE) == 0xFFFE;  // the non-character at the end of every plane
}

}  // namespace

std::string JsonError::message() const {
    if (line == 0) return text;
    return fmt::format("{} at line {} column {}", text, line, column);
}

// To name what was found, the value at the cursor is consumed. A malformed literal or number
// reports its own syntax error instead of the type mismatch.
JsonError JsonCursor::peek_invalid_type(std::string_view expected) {
    std::string unexpected;
    switch (peek_or_null()) {
        case 'n':
            eat_char();
            // parse_ident checks the letters left after the first one, so "nul" fails here as a
            // syntax error.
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
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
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
        // Only the opening byte of a list or object is looked at; the container itself is not
        // read.
        case '[': unexpected = "sequence"; break;
        case '{': unexpected = "map"; break;
        // No value can start with any other byte, so the syntax error is returned instead of a
        // type message.
        default: return peek_error(kExpectedSomeValue);
    }
    // invalid_type gives an error with no place, so it goes through fix_position before it is
    // returned.
    return fix_position(invalid_type(unexpected, expected));
}

namespace {

/// How a list or an object ends, and the errors of its separators.
struct MemberSyntax {
    // close is the byte that ends the container. The two texts are the errors for input that ends
    // early and for a byte that is neither a comma nor close.
    unsigned char close;
    const char* eof_error;
    const char* comma_or_end_error;
};
constexpr MemberSyntax kListSyntax{']', kEofWhileParsingList, kExpectedListCommaOrEnd};
constexpr MemberSyntax kObjectSyntax{'}', kEofWhileParsingObject, kExpectedObjectCommaOrEnd};

// Inside a list or an object: white space, the comma that every member but the first
// needs, white space again; `start` gets the next member's first byte, or stays empty
// at the closing byte, which is left for the caller.
JsonStatus next_member_start(JsonCursor& cursor, bool& first, const MemberSyntax& syntax,
                             std::optional<unsigned char>& start) {
    const unsigned char close = syntax.close;
    start.reset();
    // The result is the next non-blank byte, left unconsumed; empty means the input ended.
    auto c = cursor.parse_whitespace();
    if (!c) return cursor.peek_error(syntax.eof_error);
    // An immediate close ends the container, either at once as in "[]" or after a member as in
    // "[1]".
    if (*c == close) return std::nullopt;
    // The first member needs no comma. A leading comma is not rejected here: it becomes the
    // member's first byte, and the value or key reader refuses it.
    if (*c == ',' && !first) {
        cursor.eat_char();
        c = cursor.parse_whitespace();
    } else if (first) {
        first = false;
    } else {
        // After a member, any byte but a comma or the close is refused, as in "[1 2]".
        return cursor.peek_error(syntax.comma_or_end_error);
    }
    if (!c) return cursor.peek_error(kEofWhileParsingValue);
    // Only the comma path reaches this point, so "[1,]" is reported as a trailing comma.
    if (*c == close) return cursor.peek_error(kTrailingComma);
    start = c;
    return std::nullopt;
}

}  // namespace

// has_element tells the caller whether to read a value; the cursor is left on that value's first
// byte.
JsonStatus SeqAccess::next_element(bool& has_element) {
    std::optional<unsigned char> start;
    JsonStatus status = next_member_start(cursor_, first_, kListSyntax, start);
    has_element = start.has_value();
    return status;
}

JsonStatus MapAccess::next_key(std::optional<std::string>& key) {
    // The key is cleared first, so both the end of the object and an error leave it empty.
    key.reset();
    std::optional<unsigned char> start;
    if (auto e = next_member_start(cursor_, first_, kObjectSyntax, start)) return e;
    if (!start) return std::nullopt;
    // Keys must be strings, so {1:2} fails here without consuming the 1.
    if (*start != '"') return cursor_.peek_error(kKeyMustBeAString);
    // The opening quote is eaten before parse_str is called, as in every call to it here.
    cursor_.eat_char();
    std::string name;
    if (auto e = cursor_.parse_str(name)) return e;
    key = std::move(name);
    return std::nullopt;
}

// Reads a string value. Any other value is still read so the type error can name it; for example,
// 5 gives "invalid type: integer `5`, expected a string".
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
    // A failure from either branch goes through fix_position before it is returned.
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
            // Every number kind is widened to double, so integers above 2^53 can lose precision;
            // for example, 9007199254740993 becomes 9007199254740992.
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
        // The error from the contents takes precedence. The closing error is kept only when the
        // contents succeeded, so the first failure is the one reported.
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
    // A list takes the struct path with the object form switched off, so "{}" gives "invalid type:
    // map, expected a sequence".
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

// Writes a double in plain positional form, never with an exponent, and adds ".0" to whole
// numbers. For example, 1e20 gives "1" followed by 20 zeros and ".0", and 1.5e-7 gives
// "0.00000015".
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
    // The exponent after 'e' may start with '+', which from_chars does not accept for integers, so
    // that byte is skipped.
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
    // A point of zero or below needs leading zeros: 1.5e-7 has digits "15" and point -6, so six
    // zeros follow "0.".
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
        // The point falls inside the digits: 12.5 has digits "125" and point 2, giving "12.5".
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace corvalite::strict_json
