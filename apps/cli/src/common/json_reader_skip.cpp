// Skipping a value that no structure reads: its syntax is still checked, and its nesting
// is followed with an explicit stack instead of recursion.

#include "common/json_reader.hpp"
#include "common/json_reader_parts.hpp"

namespace corvalite::strict_json {

// Checks the byte after a backslash as parse_escape does, but stores nothing.
JsonStatus JsonCursor::ignore_escape() {
    unsigned char c = 0;
    if (auto e = next_or_eof(c)) return e;
    switch (c) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't': return std::nullopt;
        case 'u': {
            // Any four hex digits will do: whether they pair up does not matter here.
            std::uint16_t ignored = 0;
            return decode_hex_escape(ignored);
        }
        default: return error(kInvalidEscape);
    }
}

// The opening quote has been consumed; returns with the closing quote consumed, so the cursor sits
// right after the string.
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

// The size of the exponent is not checked, since no value is built from it.
JsonStatus JsonCursor::ignore_exponent() {
    eat_char();
    const unsigned char sign = peek_or_null();
    if (sign == '+' || sign == '-') eat_char();
    const auto first = next_char();
    if (!first || !is_digit(*first)) return error(kInvalidNumber);
    while (is_digit(peek_or_null())) eat_char();
    return std::nullopt;
}

// At least one digit must follow the point; e.g. "1." and "1.e5" fail here.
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

// The caller has consumed any '-'; the digit rules match parse_integer's.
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
    // The innermost open container that the next value belongs to; frames_ holds the containers
    // outside it, with the next outer one at the back.
    std::optional<unsigned char> enclosing;
    for (;;) {
        const auto peeked = parse_whitespace();
        if (!peeked) return peek_error(kEofWhileParsingValue);
        // Set only when this token opened a container.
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
                // The container being entered replaces the enclosing one, which moves onto the
                // stack.
                if (enclosing) frames_.push_back(*enclosing);
                enclosing.reset();
                eat_char();
                frame = *peeked;
                break;
            default:
                // A closing bracket, a comma or a stray byte where a value should start lands
                // here, e.g. the ']' of "[1,]".
                if (!is_digit(*peeked)) return peek_error(kExpectedSomeValue);
                if (auto e = ignore_integer()) return e;
                break;
        }

        bool accept_comma;
        unsigned char current;
        // Just after an opening bracket no comma is accepted: only the first element or an
        // immediate close may follow.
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
            // At the end of the text, the error names the innermost open container.
            if (!c) return peek_error(current == '[' ? kEofWhileParsingList : kEofWhileParsingObject);
            if (*c == ',' && accept_comma) {
                eat_char();
                break;
            }
            const bool closes = (*c == ']' && current == '[') || (*c == '}' && current == '{');
            if (!closes) {
                if (accept_comma)
                    return peek_error(current == '[' ? kExpectedListCommaOrEnd : kExpectedObjectCommaOrEnd);
                // A fresh container that is not empty: the loop goes on to read its first element
                // or key.
                break;
            }
            eat_char();
            // An empty stack after a close means the outermost container just ended, and the value
            // with it; otherwise the next outer container resumes, now after a value, so a comma
            // is accepted.
            if (frames_.empty()) return std::nullopt;
            current = frames_.back();
            frames_.pop_back();
            accept_comma = true;
        }

        // In an object, each value after '{' or ',' is preceded by a key string and a colon, which
        // are read and checked here; e.g. "{\"a\":1,}" fails with "key must be a string".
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
        // The next value read belongs to `current`.
        enclosing = current;
    }
}

}  // namespace corvalite::strict_json
