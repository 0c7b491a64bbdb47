// Number tokens: integers as unsigned or signed 64-bit values, everything else as a float
// built the way serde_json builds it (without exact float parsing), with its errors.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/json_reader.hpp"
#include "common/json_reader_parts.hpp"

namespace corvalite::strict_json {
namespace {

// True when `value * 10 + digit` would exceed `max`.
template <class T>
bool would_overflow(T value, T digit, T max) {
    // Compares against max / 10 and max % 10 so that the test itself cannot overflow; e.g. for
    // uint64 (max 18446744073709551615), the value 1844674407370955161 can take digit 5 but not 6.
    return value >= max / 10 && (value > max / 10 || digit > max % 10);
}

// Powers of ten 1e0..1e308, computed as the literals are (each one correctly rounded).
const std::array<double, 309>& pow10_table() {
    // Built once on first use; the index is the exponent, so pow10[e] is 10^e.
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

}  // namespace

JsonStatus JsonCursor::f64_from_parts(bool positive, std::uint64_t significand, int exponent, double& out) {
    // The same steps serde_json takes without exact float parsing, so that the value
    // (and its display in messages) comes out the same.
    const auto& pow10 = pow10_table();
    // The significand is converted first, which rounds above 2^53, and is then scaled by a single
    // power of ten when the exponent's magnitude is at most 308; e.g. 15 with exponent -1 gives
    // 15.0 / 1e1 = 1.5.
    double f = static_cast<double>(significand);
    for (;;) {
        const unsigned magnitude =
            exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
        if (magnitude < pow10.size()) {
            if (exponent >= 0) {
                f *= pow10[magnitude];
                // Only growth can give infinity, which is out of range; dividing may round down to
                // zero, and that zero is kept.
                if (std::isinf(f)) return error(kNumberOutOfRange);
            } else {
                f /= pow10[magnitude];
            }
            break;
        }
        // When the exponent is too large to apply at once, a zero significand stays zero.
        if (f == 0.0) break;
        if (exponent >= 0) return error(kNumberOutOfRange);
        // A negative exponent beyond -308 is worked off in steps of 1e308; e.g. -400 divides by
        // 1e308, leaves -92, then divides by 1e92.
        f /= 1e308;
        exponent += 308;
    }
    out = positive ? f : -f;
    return std::nullopt;
}

// Called on the 'e' or 'E'; after an optional sign at least one digit must follow, or else the end
// of the text gives EOF-while-value and any other byte gives invalid number, placed after that
// byte.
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
    // Added in 64 bits and clamped to int, so f64_from_parts sees a huge exponent rather than a
    // wrapped one; e.g. "1.5e3" arrives with significand 15 and starting_exp -1, giving 15 × 10^2
    // = 1500.
    const long long wide =
        positive_exp ? static_cast<long long>(starting_exp) + exp : static_cast<long long>(starting_exp) - exp;
    const int final_exp =
        static_cast<int>(std::clamp<long long>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return f64_from_parts(positive, significand, final_exp, out);
}

// The significand keeps the digits that fitted, and the exponent is not lowered for the dropped
// ones, so those digits only cost precision.
JsonStatus JsonCursor::parse_decimal_overflow(bool positive, std::uint64_t significand, int exponent, double& out) {
    // Digits past what fits are dropped.
    while (is_digit(peek_or_null())) eat_char();
    const unsigned char c = peek_or_null();
    if (c == 'e' || c == 'E') return parse_exponent(positive, significand, exponent, out);
    return f64_from_parts(positive, significand, exponent, out);
}

JsonStatus JsonCursor::parse_decimal(bool positive, std::uint64_t significand, int exponent, double& out) {
    // Consumes the point; each fraction digit joins the significand and lowers the exponent by
    // one, e.g. "2.50" gives 250 with exponent -2.
    eat_char();
    while (is_digit(peek_or_null())) {
        const auto digit = static_cast<std::uint64_t>(peek_or_null() - '0');
        if (would_overflow(significand, digit, std::numeric_limits<std::uint64_t>::max()))
            return parse_decimal_overflow(positive, significand, exponent, out);
        eat_char();
        significand = significand * 10 + digit;
        --exponent;
    }
    // From parse_number the exponent starts at 0, so an unchanged 0 means no digit followed the
    // point, as in "1." or "1.x"; the error is placed one byte further on.
    if (exponent == 0) return peek_error(peek() ? kInvalidNumber : kEofWhileParsingValue);
    const unsigned char c = peek_or_null();
    if (c == 'e' || c == 'E') return parse_exponent(positive, significand, exponent, out);
    return f64_from_parts(positive, significand, exponent, out);
}

// The integer part is too long for 64 bits: the leading digits that fit stay in the significand
// and each further digit raises the exponent; e.g. 18446744073709551616 keeps 1844674407370955161
// with exponent 1.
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
        // A point or an exponent makes the token a float at once, even when its value is whole,
        // e.g. "1.0" or "1e2".
        return c == '.' ? parse_decimal(positive, significand, 0, out.f)
                        : parse_exponent(positive, significand, 0, out.f);
    }
    // Non-negative integers are always Unsigned, however small they are.
    if (positive) {
        out.kind = JsonNumber::Kind::Unsigned;
        out.u = significand;
    } else if (significand == 0 || significand > std::uint64_t(1) << 63) {
        // -0, and anything below the smallest signed integer, become floats.
        out.kind = JsonNumber::Kind::Float;
        out.f = -static_cast<double>(significand);
    } else {
        out.kind = JsonNumber::Kind::Signed;
        // The negation is done in unsigned arithmetic before the conversion, so a significand of
        // exactly 2^63 becomes -9223372036854775808.
        out.i = static_cast<std::int64_t>(0 - significand);
    }
    return std::nullopt;
}

JsonStatus JsonCursor::parse_integer(bool positive, JsonNumber& out) {
    const auto first = next_char();
    if (!first) return error(kEofWhileParsingValue);
    if (*first == '0') {
        // Only a single leading zero is allowed: "01" is an invalid number, placed just past the
        // second digit.
        if (is_digit(peek_or_null())) return peek_error(kInvalidNumber);
        return parse_number(positive, 0, out);
    }
    // After '-' or at the start, any byte but a digit is an invalid number, placed after that
    // byte.
    if (*first < '1' || *first > '9') return error(kInvalidNumber);
    std::uint64_t significand = *first - '0';
    for (;;) {
        const unsigned char c = peek_or_null();
        if (!is_digit(c)) return parse_number(positive, significand, out);
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // On overflow the token becomes a float, and the digit that did not fit is left for
        // parse_long_integer to count.
        if (would_overflow(significand, digit, std::numeric_limits<std::uint64_t>::max())) {
            out.kind = JsonNumber::Kind::Float;
            return parse_long_integer(positive, significand, out.f);
        }
        eat_char();
        significand = significand * 10 + digit;
    }
}

JsonStatus JsonCursor::parse_number_token(JsonNumber& out) {
    // The sign is consumed here and carried as `positive` through every step to the final value.
    const bool positive = peek_or_null() != '-';
    if (!positive) eat_char();
    return parse_integer(positive, out);
}

}  // namespace corvalite::strict_json
