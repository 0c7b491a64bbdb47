/*
 * Turns command-line words into counts, floats and name positions, and every refusal carries one
 * of the fixed reason texts below as its message. parse_count builds its value digit by digit and
 * checks for overflow before each step. parse_float handles the sign and the inf, infinity and nan
 * spellings itself, then checks the remaining text against the decimal grammar in
 * is_decimal_literal. Only text that passes that check reaches strtof_l, which reads it under the
 * C locale, so strtof never meets text it would stop reading partway through.
 */
#include "cli/value_parsers.hpp"

#include <locale.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/ascii.hpp"

namespace corvalite::cli {
namespace {

// These texts are returned word for word as error messages, so they are what the user reads after
// "invalid value".
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kEmptyInteger = "cannot parse integer from empty string";
constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kInvalidFloat = "invalid float literal";
constexpr std::string_view kEmptyFloat = "cannot parse float from empty string";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional fraction (at least one digit on either side of the
// point) and an optional exponent with at least one digit.
bool is_decimal_literal(std::string_view s) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    // Text with no mantissa digit is refused here, such as "." or "e5", while "5." and ".5" pass
    // this check.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
        // An exponent marker needs at least one digit after its optional sign, so "1e" and "1e+"
        // are refused.
        if (exponent_digits == 0) return false;
    }
    // Any leftover byte, such as a second point or a trailing blank, makes the whole literal
    // invalid.
    return i == s.size();
}

// strtof honours the C locale's decimal point whatever locale the process set.
float decimal_to_float(const std::string& literal) {
    // The C locale object is built on the first call and reused by every later call.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtof_l(literal.c_str(), nullptr, c_locale);
}

}  // namespace

Result<std::uint64_t> parse_count(std::string_view word) {
    if (word.empty()) return Error(std::string(kEmptyInteger));
    std::string_view digits = word;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        // A lone "+" is reported as an invalid digit, not as an empty integer.
        if (digits.empty()) return Error(std::string(kInvalidDigit));
    }
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    // Digit by digit, so whichever fault comes first in the word is the one reported.
    for (const char c : digits) {
        if (!is_digit(c)) return Error(std::string(kInvalidDigit));
        const auto d = static_cast<std::uint64_t>(c - '0');
        // The check runs before multiplying. max / 10 is 1844674407370955161 and max % 10 is 5, so
        // once value reaches 1844674407370955161 a final digit of 6 to 9 would pass
        // 18446744073709551615 and is refused.
        if (value > max / 10 || (value == max / 10 && d > max % 10)) return Error(std::string(kTooLarge));
        value = value * 10 + d;
    }
    return value;
}

Result<float> parse_float(std::string_view word) {
    if (word.empty()) return Error(std::string(kEmptyFloat));
    std::string_view body = word;
    bool negative = false;
    // Counts refuse "-", but floats accept it. The sign is applied after the magnitude is read, so
    // "-0" gives negative zero.
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (ascii_iequals(body, "inf") || ascii_iequals(body, "infinity")) {
        const float inf = std::numeric_limits<float>::infinity();
        return negative ? -inf : inf;
    }
    if (ascii_iequals(body, "nan")) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Negating a quiet NaN only flips its sign bit, so "-nan" still gives a NaN.
        return negative ? -nan : nan;
    }
    if (!is_decimal_literal(body)) return Error(std::string(kInvalidFloat));
    // The body has no sign at this point, so strtof_l sees only digits, a point and an exponent.
    // An out-of-range literal gets whatever strtof returns for it, and no error is raised.
    const float magnitude = decimal_to_float(std::string(body));
    return negative ? -magnitude : magnitude;
}

// A linear scan: with duplicate names the first position wins, and an empty word matches only an
// empty name.
std::optional<std::size_t> parse_name(std::string_view word, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == word) return i;
    }
    return std::nullopt;
}

}  // namespace corvalite::cli
